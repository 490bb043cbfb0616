#include "base/search/SearchPlan.h"

#include "base/search/SearchIndex.h"

#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The parts of a LIKE text between its wildcards "%" and "_".
QStringList literalRuns(const QString &text)
{
    QStringList runs;
    QString run;
    for (QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_')) {
            if (!run.isEmpty())
                runs << run;
            run.clear();
        } else {
            run += c;
        }
    }
    if (!run.isEmpty())
        runs << run;
    return runs;
}

// The runs of three characters or more: what the trigram index can look up.
QStringList indexedRuns(const QString &text)
{
    QStringList out;
    for (const QString &r : literalRuns(text))
        if (r.size() >= 3)
            out << r;
    return out;
}

// What the plan knows of each search connection.
struct ConnectionState {
    bool known = false;
    bool containment = false;
    bool persons = false;               // the containment index of the contact persons' names
    bool shortTexts = false;            // the index of the names' one- and two-character parts
    std::optional<SearchPath> steered;  // where its planner is steered
    int limit = SearchContainmentLimit; // the containment index's share, for the table's size
    qint64 rows = 0;                    // the table's size, about
    QElapsedTimer measured;
};
thread_local QHash<QString, ConnectionState> t_connections;

} // namespace

SearchPath RunSearchQuery(QSqlDatabase db, const SearchQuery &s, int offset, int count, QList<QStringList> *rows,
                          QString *error, const std::function<bool()> &stale)
{
    const Backend &backend = BackendOf(db);
    ConnectionState &state = t_connections[db.connectionName() + QLatin1Char('|') + backend.name() + QLatin1Char('|') +
                                           db.hostName() + QLatin1Char('|') + db.databaseName()];
    if (!state.known) {
        state.known = true;
        state.containment = HasContainmentIndex(db);
        state.persons = HasPersonIndex(db);
        state.shortTexts = backend.hasShortTextIndex(db);
    }
    if (!state.measured.isValid() || state.measured.elapsed() > 60000) {
        // How many names found by the containment index are worth reading
        // and ordering: reading k of N names costs about k row reads; walking
        // the name index to a first page about SearchFirstPage * N / k index
        // steps, a few times cheaper each. The two meet near sqrt(2N).
        state.rows = backend.companyRowsAbout(db);
        state.limit = std::clamp(static_cast<int>(std::sqrt(2.0 * static_cast<double>(state.rows))), SearchFirstPage,
                                 SearchContainmentLimit);
        state.measured.start();
    }
    QString where;
    Binds binds;
    switch (s.kind) {
    case SearchQuery::Kind::Name:
        where = backend.namedCompanyCondition();
        if (!s.text.isEmpty()) {
            where += QStringLiteral(" AND ") + backend.containsTest(QStringLiteral("CNAME"));
            binds << QString(QLatin1Char('%') + s.text + QLatin1Char('%'));
        }
        break;
    case SearchQuery::Kind::Person:
        where = backend.namedCompanyCondition();
        if (!s.text.isEmpty()) {
            // The same pattern for the name, the company's contact person and
            // each of its contacts: one row a company, however many match.
            where += QStringLiteral(" AND (%1 OR %2 OR EXISTS (SELECT 1 FROM CONTACTS k WHERE k.ID = COMPANY.ID AND "
                                    "%3))")
                         .arg(backend.containsTest(QStringLiteral("CNAME")),
                              backend.containsTest(QStringLiteral("PNAME")),
                              backend.containsTest(QStringLiteral("k.PNAME")));
            const QString pattern = QLatin1Char('%') + s.text + QLatin1Char('%');
            binds << pattern << pattern << pattern;
        }
        break;
    case SearchQuery::Kind::Unit:
        where = QStringLiteral("CTBU = ?");
        binds << s.text;
        break;
    case SearchQuery::Kind::All:
        break;
    }

    // A text of three characters or more that few names contain: the
    // containment index finds them, and they are ordered by name; so too a
    // shorter one where the database has an index of such texts.
    const QStringList runs = indexedRuns(s.text);
    const QStringList literals = literalRuns(s.text);
    const bool persons = s.kind == SearchQuery::Kind::Person;
    const bool indexed = runs.isEmpty() ? state.shortTexts && !literals.isEmpty()
                                        : state.containment && (!persons || state.persons);
    if (offset == 0 && (s.kind == SearchQuery::Kind::Name || persons) && indexed) {
        const NameSearch search{s.columns, where, binds, s.text, runs, literals, count, state.limit, state.rows,
                                persons};
        if (SearchPath path; backend.containmentFirstPage(db, &state.steered, search, rows, error, stale, &path))
            return path;
        if (stale && stale())
            return SearchPath::NameOrder;
    }

    // Otherwise the ordered index is walked and a page is read.

    backend.steerSearch(db, &state.steered, SearchPath::NameOrder);
    QString sql = QStringLiteral("SELECT %1 FROM COMPANY").arg(s.columns);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY %1 LIMIT ? OFFSET ?")
               .arg(s.kind == SearchQuery::Kind::Unit ? QStringLiteral("CNAME") : backend.nameSearchOrder());
    binds << count << offset;
    ReadTextRows(db, sql, binds, rows, error, stale);
    return SearchPath::NameOrder;
}
