// Importing companies from CSV files through the Import Companies window, at
// each size given (default 200,000 and 1,000,000 rows), each into a fresh
// database: the time to open the file (read, rows counted, preview painted)
// and to import it, and the peak memory over what the process held before,
// beside the file's size and the inserts of the same rows run raw (in a
// fresh database of their own), as a ratio, with the machine's load. Then
// two long lines: a header of 100,000 columns (10 MB) and a field of 10 MB,
// each opened and imported.
#include "BenchData.h"
#include "BenchImport.h"
#include "core/KeyTable.h"
#include "core/Messages.h"
#include "company/CompanyImport.h"

#include <QApplication>
#include <QFile>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>

namespace {

qint64 companies()
{
    QSqlQuery count(DbConnection());
    count.exec(QStringLiteral("SELECT COUNT(*) FROM COMPANY"));
    return count.next() ? count.value(0).toLongLong() : -1;
}

bool g_server = false;

qint64 keyRows()
{
    QSqlQuery count(DbConnection());
    count.exec(QStringLiteral("SELECT COUNT(*) FROM COMPANY_KEYS"));
    return count.next() ? count.value(0).toLongLong() : -1;
}

// The machine's load averages, as uptime prints them.
QByteArray uptime()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    const QList<QByteArray> parts = f.open(QIODevice::ReadOnly) ? f.readAll().split(' ') : QList<QByteArray>();
    return "load average: " + parts.value(0, "?") + ", " + parts.value(1, "?") + ", " + parts.value(2, "?");
}

double fileMb(const QString &name)
{
    return QFile(name).size() / 1048576.0;
}

void longLine(const char *what, const QByteArray &data)
{
    BenchDatabase db(g_server);
    const QString file = db.dir.filePath(QStringLiteral("long.csv"));
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(data);
    out.close();
    const ImportFigures f = ImportThroughWindow(file);
    std::printf("%s (%.1f MB): opened in %.0f ms, imported in %.0f ms; peak memory +%.1f MB; %lld companies stored\n",
                what, fileMb(file), f.openMs, f.importMs, f.peakMb, companies());
}

// An import without the window, checked and written; its time in ms.
double importNow(const QString &file, ImportMatch match, ImportResult *result)
{
    const double start = ElapsedMs();
    CsvText text;
    ReadImportFile(file, QString(), &text);
    const ImportTable table = ParseImportTable(text.utf8, ',');
    ImportOptions options;
    options.mapping = MatchHeaders(table.headers);
    options.match = match;
    options.idColumn = MatchIdColumn(table.headers);
    ImportCheck check;
    CheckImport(table, options, &check);
    *result = WriteImport(table, options, check, false, {}, QStringLiteral("bench.csv"));
    return ElapsedMs() - start;
}

// The updating import: the file of new companies imported, then a file that
// names each of them by its ID with a new telephone, imported with the ID as
// its match key and Update, beside the adding import.
void updatingImport(int rows)
{
    BenchDatabase db(g_server);
    const QString adding = db.dir.filePath(QStringLiteral("add.csv"));
    WriteImportFile(adding, rows);
    ImportResult added;
    const double addMs = importNow(adding, ImportMatch::None, &added);
    const QString updating = db.dir.filePath(QStringLiteral("update.csv"));
    {
        QFile out(updating);
        out.open(QIODevice::WriteOnly);
        CsvWriter csv(&out);
        csv.writeRecord({QStringLiteral("Company ID"), QStringLiteral("Company Name"), QStringLiteral("Telephone")});
        QSqlQuery q(DbConnection());
        q.exec(QStringLiteral("SELECT ID, CNAME FROM COMPANY"));
        int i = 0;
        while (q.next())
            csv.writeRecord({q.value(0).toString(), q.value(1).toString(), QStringLiteral("03-%1").arg(i++)});
        csv.flush();
    }
    ImportResult updated;
    const double updMs = importNow(updating, ImportMatch::Id, &updated);
    ImportResult again;
    const double againMs = importNow(updating, ImportMatch::Id, &again);
    std::printf("updating import %s rows: adding %.0f ms (%d added), updating by ID %.0f ms (%d updated), ratio %.2f "
                "(target 2); the same file again %.0f ms (%d unchanged); %s\n",
                qPrintable(BenchSizeLabel(rows)), addMs, added.imported, updMs, updated.updated,
                updMs / std::max(addMs, 1.0), againMs, again.unchanged, uptime().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    InstallDesktopConventions();
    SetMessageResponder(
        [](const ShownMessage &m) { return m.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Yes; });
    // The sizes, and which parts: --adding, --updating, --long (default all);
    // --server runs them on the server of VANTORA_TEST_PG alone.
    QList<int> sizes;
    bool adding = false, updating = false, longLines = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--adding")
            adding = true;
        else if (arg == "--updating")
            updating = true;
        else if (arg == "--long")
            longLines = true;
        else if (arg == "--server")
            g_server = true;
        else if (char *one[] = {argv[0], argv[i]}; BenchSize(2, one, 0) > 0)
            sizes << BenchSize(2, one, 0);
    }
    if (!adding && !updating && !longLines)
        adding = updating = longLines = true;
    if (sizes.isEmpty())
        sizes = {200000, 1000000};
    std::printf("%s; %s\n", g_server ? "on the server" : "on SQLite", uptime().constData());

    for (int rows : adding ? sizes : QList<int>()) {
        // The raw inserts first, each in a database of their own: as the
        // database stands (its triggers writing the duplicate keys), and the
        // rows alone.
        double raw = 0, rawRows = 0;
        {
            BenchDatabase rawDb(g_server);
            raw = RawImportStatements(rows);
        }
        {
            BenchDatabase rawDb(g_server);
            rawRows = RawImportStatements(rows, false);
        }
        BenchDatabase db(g_server);
        const QString file = db.dir.filePath(QStringLiteral("import.csv"));
        WriteImportFile(file, rows);
        const ImportFigures f = ImportThroughWindow(file);
        const qint64 stored = companies();
        std::printf("import %s rows (file %.1f MB): opened in %.0f ms, imported in %.0f ms, raw statements %.0f ms "
                    "(ratio %.2f), the rows alone raw %.0f ms (ratio %.2f); keys %lld; peak memory +%.1f MB over "
                    "%.0f MB (target under 100 MB + the file); %lld companies stored; %s\n",
                    qPrintable(BenchSizeLabel(rows)), fileMb(file), f.openMs, f.importMs, raw,
                    (f.openMs + f.importMs) / std::max(raw, 1.0), rawRows,
                    (f.openMs + f.importMs) / std::max(rawRows, 1.0), keyRows(), f.peakMb, f.beforeMb, stored,
                    uptime().constData());
        std::fflush(stdout);
    }

    for (int rows : updating ? sizes : QList<int>())
        updatingImport(rows);

    if (!longLines)
        return 0;
    QByteArray wide;
    for (int i = 0; i < 100000; ++i)
        wide += "A column heading that names nothing the program knows and not one field of it - number " +
                QByteArray::number(100000 + i) + ",";
    wide += "Company Name\n" + QByteArray(100000, ',') + "WIDE\n";
    longLine("a header of 100,000 columns", wide);
    longLine("a field of 10 MB", "Company Name,Sales Consultant Notes\nLONG," + QByteArray(10 << 20, 'x') + "\n");
    return 0;
}
