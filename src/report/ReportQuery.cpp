/*
 * Turns a report file's name and a selection formula into one SQL statement, then reads that
 * statement's rows one at a time. PrepareReport runs the steps in order: find the file, parse its
 * definition, build the statement, stamp title and time; the first step that fails leaves its
 * reason in the error text and ends the run. While the statement is built, a Source holds the
 * tables and columns as the database spells them, and the clauses take their names from it.
 * SqlReportRows later runs the finished statement: seek must come first, then next until it
 * returns false.
 */
#include "report/ReportQuery.h"

#include "base/db/Backend.h"
#include "report/ReportFormula.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <optional>

// Stands outside the unnamed namespace because Q_INIT_RESOURCE declares an external function and
// cannot be used inside a namespace.
static void initReportResources()
{
    Q_INIT_RESOURCE(reports);
}

namespace {

// An exact match wins; only without one is the folder listed and compared regardless of case, so a
// name in other letters is also found on a case-sensitive file system. The result carries the
// file's real spelling, or is empty.
QString findIn(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return {};
    if (QFile::exists(dir.filePath(name)))
        return dir.filePath(name);
    for (const QString &entry : dir.entryList(QDir::Files))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

// The source's tables as the database names them.
struct Source {
    QStringList tables;        // canonical names
    // Runs parallel to the table names: index i is the same table in both lists and gives the
    // alias t0, t1 and so on.
    QList<QSqlRecord> records; // their columns
    const Backend *backend = nullptr;
    QString aliasOf(int i) const { return QStringLiteral("t%1").arg(i); }

    int tableIndex(const QString &name) const
    {
        for (int i = 0; i < tables.size(); ++i)
            if (tables[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    QString column(int table, const QString &name) const
    {
        const QSqlRecord &r = records[table];
        for (int i = 0; i < r.count(); ++i)
            if (r.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
                return r.fieldName(i);
        return {};
    }
    // The SQL of a field; an empty table means the first one.
    std::optional<QString> field(const QString &table, const QString &name) const
    {
        // An empty table name is for the definition's own fields. The lists must hold at least one
        // table by now, since index 0 is read without a check.
        const int t = table.isEmpty() ? 0 : tableIndex(table);
        if (t < 0)
            return std::nullopt;
        const QString c = column(t, name);
        if (c.isEmpty())
            return std::nullopt;
        return aliasOf(t) + QLatin1Char('.') + col(c);
    }
    // A column name as it stands in a statement, quoted and spelled as the
    // database folds it.
    QString col(const QString &name) const { return QLatin1Char('"') + backend->columnName(name) + QLatin1Char('"'); }
    QString names() const { return tables.join(QLatin1String(" and ")); }
};

// Fills the source in the definition's order, so the first table named there becomes t0. On
// failure the source may be partly filled and is not to be used.
bool openSource(const ReportEnvironment &env, const ReportDefinition &def, Source *source, QString *error)
{
    QSqlDatabase db = env.connection();
    source->backend = &BackendOf(db);
    if (!db.isOpen()) {
        *error = QCoreApplication::translate("ReportQuery", "The database is not open.");
        return false;
    }
    const QStringList existing = db.tables(QSql::Tables);
    for (const QString &wanted : def.tables) {
        QString found;
        for (const QString &t : existing)
            if (t.compare(wanted, Qt::CaseInsensitive) == 0)
                found = t;
        if (found.isEmpty()) {
            *error = QCoreApplication::translate("ReportQuery", "The database has no table %1.").arg(wanted);
            return false;
        }
        source->tables << found;
        source->records << db.record(found);
    }
    // With a join column set, each table must have it; the join can then look the column up in
    // both tables without checking again.
    for (int i = 0; i < source->tables.size() && !def.joinColumn.isEmpty(); ++i)
        if (source->column(i, def.joinColumn).isEmpty()) {
            *error = QCoreApplication::translate("ReportQuery", "The table %1 has no column %2.").arg(source->tables[i], def.joinColumn);
            return false;
        }
    return true;
}

QString quotedTable(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

QString FindReportFile(const ReportEnvironment &env, const QString &path)
{
    // The last separator of either kind splits the path: "old\list.x" gives cut 3, folder "old"
    // and name "list.x". Without a separator cut is -1, so mid(0) keeps the whole text as the
    // name. "/list.x" gives cut 0 and an empty folder, which is turned into "/" below. A path
    // ending in a separator has no name and finds nothing.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString folder = cut < 0 ? env.appFolder : path.left(cut);
    const QString name = path.mid(cut + 1);
    if (name.isEmpty())
        return {};
    // The folder named, the application folder, the installed files, the
    // copies beside the program (a build folder), then the built-in ones.
    const QStringList folders = QStringList{folder.isEmpty() ? QStringLiteral("/") : folder, env.appFolder} +
                                env.installedFolders + QStringList{QCoreApplication::applicationDirPath()};
    for (const QString &dir : folders)
        if (const QString found = findIn(dir, name); !found.isEmpty())
            return found;
    // Resources linked in from a static library are not registered by themselves, so this has to
    // run before the ":/reports" folder is searched.
    initReportResources();
    return findIn(QStringLiteral(":/reports"), name);
}

bool LoadReportDefinition(const QString &path, ReportDefinition *definition, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QCoreApplication::translate("ReportQuery", "The report file %1 cannot be read: %2")
                     .arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    QString why;
    if (!ParseReportDefinition(QString::fromUtf8(f.readAll()), definition, &why)) {
        *error = QCoreApplication::translate("ReportQuery", "The report file %1 is not a valid report definition: %2")
                     .arg(QFileInfo(path).fileName(), why);
        return false;
    }
    return true;
}

// The statement is assigned only at the very end, so a failure leaves the caller's untouched. The
// formula is parsed before the database is opened, so a formula that cannot be read is reported
// even when there is no connection.
bool BuildReportStatement(const ReportEnvironment &env, const ReportDefinition &def, const QString &formula,
                          ReportStatement *statement, QString *error)
{
    FormulaTree tree;
    QString why;
    if (!ParseFormula(formula, &tree, &why)) {
        *error = QCoreApplication::translate("ReportQuery", "The selection formula %1 cannot be read. %2").arg(QuotedFormula(formula), why);
        return false;
    }
    Source source;
    if (!openSource(env, def, &source, error))
        return false;

    // The select list follows the definition's columns, so value i of a row that next returns
    // belongs to column i of the definition.
    QStringList select;
    for (const ReportColumn &c : def.columns) {
        const std::optional<QString> f = source.field(c.field.table, c.field.column);
        if (!f) {
            *error = QCoreApplication::translate("ReportQuery", "The report definition names the field %1, which %2 lacks.")
                         .arg(c.field.text(), source.names());
            return false;
        }
        select << *f;
    }
    QString sql = QStringLiteral("SELECT %1 FROM %2 %3")
                      .arg(select.join(QLatin1String(", ")), quotedTable(source.tables[0]), source.aliasOf(0));
    // An inner join: a row of either table with no partner in the other is left out of the report.
    if (source.tables.size() == 2) {
        sql += QStringLiteral(" JOIN %1 %2 ON %2.%3 = %4.%5")
                   .arg(quotedTable(source.tables[1]), source.aliasOf(1), source.col(source.column(1, def.joinColumn)),
                        source.aliasOf(0), source.col(source.column(0, def.joinColumn)));
    }

    FormulaSql where;
    // A field in a formula must name its table. Source::field would take an empty name for the
    // first table, so the index is checked beforehand and a bare field is refused.
    auto resolve = [&source](const QString &table, const QString &column) -> std::optional<QString> {
        if (source.tableIndex(table) < 0)
            return std::nullopt;
        return source.field(table, column);
    };
    if (!FormulaToSql(tree, resolve, &where, &why)) {
        *error = QCoreApplication::translate("ReportQuery", "The selection formula %1 cannot be used. %2 The report's fields come from %3.")
                     .arg(QuotedFormula(formula), why, source.names());
        return false;
    }
    if (!where.condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.condition;

    QStringList order;
    for (const ReportSortKey &k : def.sort) {
        const std::optional<QString> f = source.field(k.field.table, k.field.column);
        if (!f) {
            *error = QCoreApplication::translate("ReportQuery", "The report definition sorts by the field %1, which %2 lacks.")
                         .arg(k.field.text(), source.names());
            return false;
        }
        // A month-day-year date is text, which would sort by month first. Rearranged it sorts by
        // time: "03/15/2024" gives "2024", "03" and "15", joined to "20240315".
        QString key = *f;
        if (k.monthDayYear)
            key = QStringLiteral("substr(%1, 7, 4) || substr(%1, 1, 2) || substr(%1, 4, 2)").arg(*f);
        order << key + (k.descending ? QStringLiteral(" DESC") : QString());
    }
    // Rows that tie on every sort key keep one order, the tables' own, so
    // that a page read again shows the same rows.
    for (int i = 0; i < source.tables.size(); ++i)
        order << source.aliasOf(i) + QLatin1Char('.') + source.backend->rowKeyColumn();
    sql += QStringLiteral(" ORDER BY ") + order.join(QLatin1String(", "));
    *statement = {sql, where.binds};
    return true;
}

// Works on local copies and hands them over together at the end, so on failure neither output has
// changed.
bool PrepareReport(const ReportEnvironment &env, const QString &reportFile, const QString &title,
                   const QString &formula, ReportContent *content, ReportStatement *statement, QString *error)
{
    const QString path = FindReportFile(env, reportFile);
    if (path.isEmpty()) {
        *error = QCoreApplication::translate("ReportQuery", "The report file %1 was not found.").arg(QDir::toNativeSeparators(reportFile));
        return false;
    }
    ReportContent c;
    if (!LoadReportDefinition(path, &c.definition, error))
        return false;
    ReportStatement st;
    if (!BuildReportStatement(env, c.definition, formula, &st, error))
        return false;
    c.title = title.isEmpty() ? c.definition.title : title;
    c.printed = env.now();
    *content = std::move(c);
    *statement = std::move(st);
    return true;
}

SqlReportRows::SqlReportRows(ReportEnvironment env, ReportStatement statement)
    : m_env(std::move(env)), m_statement(std::move(statement))
{
}

// Defined here because the header only forward-declares QSqlQuery, and destroying the unique_ptr
// needs the complete type.
SqlReportRows::~SqlReportRows() = default;

// Runs the statement anew each time, skipping the first `first` rows by an offset clause appended
// after ORDER BY. This relies on the row keys that end the sort order: without them tied rows
// could change places between two runs and be repeated or lost.
bool SqlReportRows::seek(qint64 first, QString *error)
{
    m_error.clear();
    m_query = std::make_unique<QSqlQuery>(m_env.connection());
    // Has to be set before the query is executed; it spares the driver from keeping rows already
    // read.
    m_query->setForwardOnly(true);
    QString sql = m_statement.sql;
    if (first > 0) {
        sql += BackendOf(m_env.connection()).offsetClause(first);
    }
    // The message is taken from the query before the query is dropped. With no query left, next
    // returns false.
    auto fail = [&] {
        *error = QCoreApplication::translate("ReportQuery", "The report's rows cannot be read: %1").arg(m_query->lastError().text());
        m_query.reset();
        return false;
    };
    if (!m_query->prepare(sql))
        return fail();
    // Bound by position, so the values must keep the order in which the condition uses them.
    for (const QVariant &v : m_statement.binds)
        m_query->addBindValue(v);
    if (!m_query->exec())
        return fail();
    return true;
}

// False means either the end of the rows or a failed read; error() tells them apart, being empty
// at a normal end. Once false it stays false until the next successful seek.
bool SqlReportRows::next(QStringList *row)
{
    if (!m_query)
        return false;
    if (!m_query->next()) {
        if (m_query->lastError().isValid())
            m_error = QCoreApplication::translate("ReportQuery", "The report's rows cannot be read: %1").arg(m_query->lastError().text());
        m_query.reset();
        return false;
    }
    const int n = m_query->record().count();
    row->clear();
    row->reserve(n);
    // A NULL arrives as an empty text, no different from a stored empty one.
    for (int i = 0; i < n; ++i)
        *row << m_query->value(i).toString();
    return true;
}
