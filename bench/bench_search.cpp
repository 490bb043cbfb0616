// The company searches over a large table, shown and painted for real: from
// a keystroke (or a choice of business unit) to the grid painting the first
// rows of the new text, and the longest the window's thread is busy at once
// while ten characters are typed quickly. Each figure stands beside the same
// statements run raw on a second connection, and the ratio of the two; the
// plain LIKE statement the searches once ran is shown too. Also: start to a
// painted login window.
//
//   bench_search [SIZE] [--server]
//                            SIZE 10k, 100k (default), 1M, or a number;
//                            also VANTORA_BENCH_SIZE. With VANTORA_TEST_PG set
//                            the same runs follow on the PostgreSQL server
//                            (--server: that run alone).
#include "BenchData.h"
#include "core/KeyTable.h"

#include "company/frmSBusiness.h"
#include "company/frmSCompany.h"
#include "company/frmSContact.h"
#include "base/db/FunctionMod.h"
#include "base/models/SearchModel.h"
#include "base/search/SearchThread.h"
#include "base/app/Settings.h"
#include "session/frmProfile.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

const QString kRaw = QStringLiteral("BenchRaw");
const int kRepeats = 7;

double median(QList<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// Counts the paint events of a widget and notes when the last one came.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *w) : m_widget(w) { w->installEventFilter(this); }
    ~PaintCounter() override
    {
        if (m_widget)
            m_widget->removeEventFilter(this);
    }
    int count = 0;
    double last = -1;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            ++count;
            last = ElapsedMs();
        }
        return false;
    }

private:
    QPointer<QWidget> m_widget;
};

// Waits until the grid's search has brought its first rows and the grid has
// painted after that; returns the time of that paint.
struct GridWatch {
    QTableView *grid;
    SearchModel *model;
    PaintCounter paints;
    double searchedAt = -1;
    explicit GridWatch(QTableView *g) : grid(g), model(qobject_cast<SearchModel *>(g->model())), paints(g->viewport())
    {
        QObject::connect(model, &SearchModel::searched, grid, [this] { searchedAt = ElapsedMs(); });
    }
    double waitPainted(double since)
    {
        const double deadline = ElapsedMs() + 20000;
        // The loop sleeps until an event comes, as the program's does: the
        // rows from the search thread, then the paint.
        QTimer wake;
        wake.start(5);
        while (ElapsedMs() < deadline) {
            if (searchedAt >= since && !model->busy() && paints.last >= searchedAt)
                return paints.last;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        std::printf("  (no painted rows within 20 s)\n");
        return ElapsedMs();
    }
    void settle()
    {
        WaitForSearches();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
};

void sendKey(QWidget *to, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(to, &press);
    QCoreApplication::sendEvent(to, &release);
}

int keyOf(QChar c)
{
    return c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
}

// The same statements as the search thread runs, on the second connection.
double rawSearch(const SearchQuery &q, int *rows, SearchPath *path)
{
    QList<double> ms;
    for (int i = 0; i < kRepeats; ++i) {
        QList<QStringList> out;
        QString error;
        const double t0 = ElapsedMs();
        *path = RunSearchQuery(QSqlDatabase::database(kRaw), q, 0, SearchFirstPage, &out, &error);
        ms << ElapsedMs() - t0;
        *rows = static_cast<int>(out.size());
        if (!error.isEmpty())
            std::printf("  raw query failed: %s\n", qPrintable(error));
    }
    return median(ms);
}

// Whether the run under way is the one on the server.
bool g_onServer = false;

// The plain statement the searches once ran, to its first page of rows.
double plainSearch(const SearchQuery &q)
{
    QSqlDatabase db = QSqlDatabase::database(kRaw);
    const bool server = g_onServer;
    QString sql = QStringLiteral("SELECT %1 FROM COMPANY").arg(q.columns);
    QVariantList binds;
    if (q.kind == SearchQuery::Kind::Name || q.kind == SearchQuery::Kind::Person) {
        sql += QStringLiteral(" WHERE ID <> ''");
        const QString like = server ? QStringLiteral("ILIKE") : QStringLiteral("LIKE");
        const QString pattern = QLatin1Char('%') + q.text + QLatin1Char('%');
        if (!q.text.isEmpty() && q.kind == SearchQuery::Kind::Name) {
            sql += QStringLiteral(" AND CNAME %1 ?").arg(like);
            binds << pattern;
        } else if (!q.text.isEmpty()) {
            sql += QStringLiteral(" AND (CNAME %1 ? OR PNAME %1 ? OR ID IN (SELECT ID FROM CONTACTS WHERE PNAME %1 ?))")
                       .arg(like);
            binds << pattern << pattern << pattern;
        }
    } else if (q.kind == SearchQuery::Kind::Unit) {
        sql += QStringLiteral(" WHERE CTBU = ?");
        binds << q.text;
    }
    sql += QStringLiteral(" ORDER BY CNAME");
    if (server)
        sql += QStringLiteral(" LIMIT %1").arg(SearchFirstPage); // the server would send every row
    QList<double> ms;
    for (int i = 0; i < 3; ++i) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        const double t0 = ElapsedMs();
        query.prepare(sql);
        for (const QVariant &v : binds)
            query.addBindValue(v);
        query.exec();
        for (int r = 0; r < SearchFirstPage && query.next(); ++r)
            query.value(0);
        ms << ElapsedMs() - t0;
    }
    return median(ms);
}

// A statement run raw on the second connection, every row read: the median.
double timeRaw(const QString &sql, const QVariantList &binds)
{
    QList<double> ms;
    for (int i = 0; i < kRepeats; ++i) {
        QSqlQuery query(QSqlDatabase::database(kRaw));
        query.setForwardOnly(true);
        const double t0 = ElapsedMs();
        query.prepare(sql);
        for (const QVariant &v : binds)
            query.addBindValue(v);
        if (!query.exec())
            std::printf("  failed: %s\n", qPrintable(query.lastError().text()));
        while (query.next())
            query.value(0);
        ms << ElapsedMs() - t0;
    }
    return median(ms);
}

// Where the time of the 1% word goes on SQLite: the trigram index asked how
// many names hold it (up to the share it reads), and the walk of the names
// in order to a first page, each statement alone.
void onePercentParts(const QString &columns, bool persons)
{
    const QString pattern = QLatin1Char('%') + BenchOnePercent + QLatin1Char('%');
    const QString phrase = QLatin1Char('"') + BenchOnePercent + QLatin1Char('"');
    const int limit = 1415;
    const double probe =
        timeRaw(QStringLiteral("SELECT 1 FROM COMPANY_SEARCH WHERE COMPANY_SEARCH MATCH ? LIMIT ?"), {phrase, limit});
    const double all = timeRaw(QStringLiteral("SELECT rowid FROM COMPANY_SEARCH WHERE COMPANY_SEARCH MATCH ?"), {phrase});
    const QString where = persons ? QStringLiteral("+ID <> '' AND (CNAME LIKE ? OR PNAME LIKE ? OR EXISTS (SELECT 1 "
                                                   "FROM CONTACTS k WHERE k.ID = COMPANY.ID AND k.PNAME LIKE ?))")
                                  : QStringLiteral("+ID <> '' AND CNAME LIKE ?");
    const QVariantList binds = persons ? QVariantList{pattern, pattern, pattern} : QVariantList{pattern};
    const double walk =
        timeRaw(QStringLiteral("SELECT %1 FROM COMPANY WHERE %2 ORDER BY CNAME LIMIT 64").arg(columns, where), binds);
    const double names = timeRaw(
        QStringLiteral("SELECT CNAME FROM COMPANY WHERE CNAME LIKE ? ORDER BY CNAME LIMIT 64"), {pattern});
    std::printf("1%% word, where the time goes (raw, ms): trigram count to %d %.2f; every match's key %.2f; walk "
                "to a first page %.2f; the walk of the name index alone %.2f\n",
                limit, probe, all, walk, names);
}

void header(const char *title)
{
    std::printf("\n%s\n%-26s %7s %9s %9s %7s %10s %7s %s\n", title, "text", "rows", "ms", "raw ms", "ratio", "plain ms",
                "paints", "path");
}

void line(const QString &what, int rows, double ms, double raw, double plain, int paints, SearchPath path)
{
    std::printf("%-26s %7d %9.2f %9.2f %7.2f %10.2f %7d %s\n", qPrintable(what.left(26)), rows, ms, raw,
                raw > 0 ? ms / raw : 0.0, plain, paints,
                path == SearchPath::Containment ? "containment index" : "ordered index");
}

// One name search screen: each kind of text, then ten characters typed fast.
void nameSearch(const char *title, QWidget *screen, SearchQuery::Kind kind, const QString &columns, double *worstFirst,
                double *worstBlock)
{
    auto *grid = screen->findChild<QTableView *>(QStringLiteral("DG"));
    auto *box = screen->findChild<QLineEdit *>(QStringLiteral("teXt4"));
    GridWatch watch(grid);
    watch.settle();
    header(title);
    const QList<QPair<QString, QString>> texts{{QStringLiteral("common letter"), BenchCommonLetter},
                                               {QStringLiteral("word in five"), BenchWordInFive},
                                               {QStringLiteral("1% word"), BenchOnePercent},
                                               {QStringLiteral("rare word"), BenchRareWord},
                                               {QStringLiteral("two letters, rare"), QStringLiteral("QU")},
                                               {QStringLiteral("no match"), BenchNoMatch}};
    for (const auto &[what, text] : texts) {
        QList<double> ms;
        const int paintsBefore = watch.paints.count;
        for (int i = 0; i < kRepeats; ++i) {
            box->setText(text.left(text.size() - 1));
            watch.settle();
            const double t0 = ElapsedMs();
            sendKey(box, keyOf(text.back()), QString(text.back()));
            ms << watch.waitPainted(t0) - t0;
        }
        const int paints = watch.paints.count - paintsBefore;
        int rawRows = 0;
        SearchPath path;
        const SearchQuery q{kind, text, columns};
        const double raw = rawSearch(q, &rawRows, &path);
        const double plain = plainSearch(q);
        const double m = median(ms);
        // A rare text of one or two letters has no index to find it: the
        // names are walked in order, off the window's thread.
        if (text.size() >= 3 || text == BenchCommonLetter)
            *worstFirst = std::max(*worstFirst, m);
        line(what + QStringLiteral(" \"") + text + QLatin1Char('"'), grid->model()->rowCount(), m, raw, plain, paints,
             path);
    }

    if (!g_onServer)
        onePercentParts(columns, kind == SearchQuery::Kind::Person);

    // A key that comes while the statement of the key before still runs
    // (a rare text of two letters walks the whole name index): the stale
    // statement is stopped, and the new text's rows come at once.
    {
        QList<double> ms;
        for (int i = 0; i < kRepeats; ++i) {
            box->setText(QStringLiteral("Q"));
            watch.settle();
            sendKey(box, Qt::Key_U, QStringLiteral("U"));
            QCoreApplication::processEvents();
            const double t0 = ElapsedMs();
            sendKey(box, Qt::Key_I, QStringLiteral("I"));
            ms << watch.waitPainted(t0) - t0;
        }
        std::printf("\"QUI\" typed while \"QU\" still runs: keystroke to painted rows %.2f ms (median)\n", median(ms));
    }

    // Ten characters typed quickly, a key every 30 ms: the longest the
    // window's thread is busy with one event or one turn of its loop.
    const QString typed = BenchRareWord + QStringLiteral(" ABC");
    box->clear();
    watch.settle();
    double block = 0;
    double lastKey = 0;
    const double t0 = ElapsedMs();
    for (int i = 0; i < typed.size(); ++i) {
        double s = ElapsedMs();
        lastKey = s;
        sendKey(box, keyOf(typed.at(i)), QString(typed.at(i)));
        block = std::max(block, ElapsedMs() - s);
        while (ElapsedMs() < t0 + 30.0 * (i + 1)) {
            s = ElapsedMs();
            QCoreApplication::processEvents();
            block = std::max(block, ElapsedMs() - s);
        }
    }
    const double painted = watch.waitPainted(lastKey);
    *worstBlock = std::max(*worstBlock, block);
    std::printf("typing \"%s\" (10 keys, 30 ms apart): longest block %.2f ms; last key to painted rows %.2f ms\n",
                qPrintable(typed), block, painted - lastKey);
}

void unitSearch(frmSBusiness *screen, double *worstFirst)
{
    auto *grid = screen->findChild<QTableView *>(QStringLiteral("DG"));
    auto *combo = screen->findChild<QComboBox *>(QStringLiteral("txtCTBU"));
    GridWatch watch(grid);
    watch.settle();
    header("Search by type of business unit (an entry chosen)");
    for (int entry = 0; entry < combo->count(); ++entry) {
        const QString unit = combo->itemText(entry);
        QList<double> ms;
        const int paintsBefore = watch.paints.count;
        for (int i = 0; i < kRepeats; ++i) {
            const double t0 = ElapsedMs();
            combo->setCurrentIndex(entry);
            emit combo->activated(entry);
            ms << watch.waitPainted(t0) - t0;
            watch.settle();
        }
        const SearchQuery q = entry == 0 ? SearchQuery{SearchQuery::Kind::All, {}, QStringLiteral("CNAME, CACCT")}
                                         : SearchQuery{SearchQuery::Kind::Unit, unit, QStringLiteral("CNAME, CACCT")};
        int rawRows = 0;
        SearchPath path;
        const double raw = rawSearch(q, &rawRows, &path);
        const double plain = plainSearch(q);
        const double m = median(ms);
        *worstFirst = std::max(*worstFirst, m);
        line(unit, grid->model()->rowCount(), m, raw, plain, watch.paints.count - paintsBefore, path);
    }
}

// Opening a screen to its first rows painted.
template <class Screen> Screen *openScreen(const char *what)
{
    const double t0 = ElapsedMs();
    Screen *screen = Screen::Show();
    auto *grid = screen->template findChild<QTableView *>(QStringLiteral("DG"));
    GridWatch watch(grid);
    watch.searchedAt = -1;
    const double painted = watch.waitPainted(t0);
    std::printf("\n%s opened, first rows painted: %.2f ms\n", what, painted - t0);
    return screen;
}

void run(bool server, int n, double appMs)
{
    const char *where = server ? "PostgreSQL server" : "SQLite";
    g_onServer = server;
    std::printf("\n===== %s, %s companies =====\n", where, qPrintable(BenchSizeLabel(n)));
    BenchDatabase db(server);
    double t0 = ElapsedMs();
    db.addCompanies(n);
    std::printf("%d companies made in %.1f s\n", n, (ElapsedMs() - t0) / 1000.0);
    // One company in five has a second contact.
    t0 = ElapsedMs();
    {
        QSqlDatabase shared = DbConnection();
        shared.transaction();
        QSqlQuery q(shared);
        if (!q.exec(QStringLiteral("INSERT INTO CONTACTS (CONTACTID, ID, PNAME, PPOS, ISPRIMARY) SELECT 'B' || ID, ID, "
                                   "'SECOND ' || PNAME, 'STAFF', '0' FROM COMPANY WHERE ID LIKE '%0' OR ID LIKE '%5'")))
            qFatal("cannot add the contacts: %s", qPrintable(q.lastError().text()));
        shared.commit();
        q.exec(server ? QStringLiteral("ANALYZE contacts") : QStringLiteral("ANALYZE"));
    }
    std::printf("second contacts of one company in five made in %.1f s\n", (ElapsedMs() - t0) / 1000.0);

    // Start to a painted login window: the database opened (with its check
    // for the search indexes), the login screen shown and painted.
    CloseDatabase();
    t0 = ElapsedMs();
    if (SqlStatus s = OpenDatabase(); !s)
        qFatal("%s", qPrintable(s.error));
    auto *login = new frmProfile;
    PaintCounter loginPaints(login);
    login->show();
    while (loginPaints.count == 0 && ElapsedMs() < t0 + 20000)
        QCoreApplication::processEvents();
    const double loginMs = loginPaints.last - t0;
    {
        const double r0 = ElapsedMs();
        QSqlDatabase raw = QSqlDatabase::cloneDatabase(DbConnectionName, QStringLiteral("BenchStart"));
        raw.open();
        QSqlQuery q(raw);
        q.exec(QStringLiteral("SELECT UserName FROM sysusers ORDER BY UserName"));
        while (q.next()) {
        }
        const double rawMs = ElapsedMs() - r0;
        std::printf("start to a painted login window: %.2f ms (the application object %.2f ms before it); raw "
                    "open and users query %.2f ms, ratio %.2f\n",
                    loginMs, appMs, rawMs, rawMs > 0 ? loginMs / rawMs : 0.0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("BenchStart"));
    delete login;

    {
        QSqlDatabase raw = QSqlDatabase::cloneDatabase(DbConnectionName, kRaw);
        if (!raw.open())
            qFatal("no second connection");
        // The same settings as the search connection's.
        if (server)
            QSqlQuery(raw).exec(QStringLiteral("SET jit = off; SET max_parallel_workers_per_gather = 0"));
    }
    double worstFirst = 0, worstBlock = 0;
    {
        auto *s = openScreen<frmSCompany>("Search by company name");
        nameSearch("Search by company name (a keystroke)", s, SearchQuery::Kind::Name, QStringLiteral("CNAME, CACCT"),
                   &worstFirst, &worstBlock);
        s->close();
        QCoreApplication::processEvents();
    }
    {
        auto *s = openScreen<frmSContact>("Search by contact person");
        nameSearch("Search by contact person (a keystroke)", s, SearchQuery::Kind::Person,
                   QStringLiteral("CNAME, PNAME, PTEL, CACCT"), &worstFirst, &worstBlock);
        s->close();
        QCoreApplication::processEvents();
    }
    {
        auto *s = openScreen<frmSBusiness>("Search by type of business unit");
        unitSearch(s, &worstFirst);
        s->close();
        QCoreApplication::processEvents();
    }
    std::printf("\n%s %s: worst median keystroke to painted first rows (all but the two rare letters) %.2f ms; "
                "longest block while typing %.2f ms\n",
                where, qPrintable(BenchSizeLabel(n)), worstFirst, worstBlock);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QSqlDatabase::removeDatabase(kRaw);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const double start = ElapsedMs();
    QApplication app(argc, argv);
    // The program's own style and key conventions, as at its start.
    InstallDesktopConventions();
    const double appMs = ElapsedMs() - start;
    const int n = BenchSize(argc, argv, 100000);
    // --server: only the run on the server.
    bool serverOnly = false;
    for (int i = 1; i < argc; ++i)
        serverOnly = serverOnly || qstrcmp(argv[i], "--server") == 0;
    if (!serverOnly)
        run(false, n, appMs);
    if (!qEnvironmentVariableIsEmpty("VANTORA_TEST_PG"))
        run(true, n, appMs);
    return 0;
}
