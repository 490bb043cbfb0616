#pragma once
// What every test needs: a fresh database in a temporary folder made from the
// program's own schema, a scripted answer to every message box, and hooks
// that observe the end of the program and the report component.
#include "base/db/Sql.h"
#include "base/session/SessionContext.h"
#include "core/Messages.h"
#include "Controls.h"
#include "report/ReportPrinter.h"

#include <QList>
#include <QProcess>
#include <QSqlRecord>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QWidget>
#include <QApplication>
#include <memory>

struct TestEnv {
    // Creates the folder, vantora.ini (a fixed ScrambleKey) and the database
    // with ADMINISTRATOR's password "admin", opens it and installs the seams.
    // With a server, a PostgreSQL database of this test program's own,
    // VANTORA_TEST_PG + "_" + the program's name (created beside the database
    // VANTORA_TEST_PG, on the socket folder VANTORA_TEST_PG_HOST and port
    // VANTORA_TEST_PG_PORT), is emptied and used instead.
    // By default, the backend of the test's row (AddBackendRows).
    enum class Backend { SQLite, Server };
    explicit TestEnv(Backend backend = current());
    // The backend of the current test row: the global row's when the test
    // class has backend rows (in a data function, the first row's), SQLite
    // otherwise.
    static Backend current();
    // Closes every window, the database and every seam.
    ~TestEnv();
    TestEnv(const TestEnv &) = delete;
    TestEnv &operator=(const TestEnv &) = delete;

    QTemporaryDir dir;
    QString folder() const { return dir.path(); }

    // Messages shown, in order, and the answers given to them: answers are
    // taken from the front of `answers`; with none left, the first button.
    QList<ShownMessage> messages;
    QList<MsgResult> answers;
    QStringList texts() const;
    QString lastText() const { return messages.isEmpty() ? QString() : messages.last().text; }

    // Exit codes passed to EndProgram.
    QList<int> ended;
    // Requests made of the report component.
    QList<ReportRequest> reports;

    // Adds a user with a hashed password.
    void addUser(const QString &name, const QString &password, const QString &level, bool signedIn = false);
    // Signs a user in through the real login screen; returns the main window.
    QWidget *login(const QString &name, const QString &password);

    // Runs a query on the test's database and returns its rows.
    QList<QSqlRecord> rows(const QString &sql, const QVariantList &binds = {});
    QVariant value(const QString &sql, const QVariantList &binds = {});
    // Runs a statement. A trigger that refuses a statement, written as
    // SQLite has it ("CREATE TRIGGER f BEFORE INSERT ON sales BEGIN SELECT
    // RAISE(ABORT, 'why'); END"), is made on the server in its own form.
    void exec(const QString &sql, const QVariantList &binds = {});
};

// For a test class's initTestCase_data(): the global column "backend" with
// one row per backend, so that every test function of the class runs once
// on SQLite and, when VANTORA_TEST_PG names a test server database, once on
// PostgreSQL (QtTest shows the row: "list(PostgreSQL:leads)").
void AddBackendRows();
// Whether the current test row runs on the PostgreSQL server.
inline bool OnServer()
{
    return TestEnv::current() == TestEnv::Backend::Server;
}
// The name of the server database the tests of this program use.
QString TestServerDatabase();
// For a test of a class with backend rows that touches no database: it runs
// on the SQLite row alone.
#define NO_DATABASE()                                                                                                  \
    do {                                                                                                               \
        if (OnServer())                                                                                                \
            QSKIP("touches no database");                                                                              \
    } while (false)
// For a test that concerns what exists only with a database file.
#define SQLITE_ONLY(why)                                                                                               \
    do {                                                                                                               \
        if (OnServer())                                                                                                \
            QSKIP("only with a database file: " why);                                                                  \
    } while (false)

// The session's origin flags, by name.
const QList<QPair<QString, bool SessionContext::*>> &SessionFlags();

inline const QString TestScrambleKey = QStringLiteral("Q7mZ2pK9xL4w");

// Processes pending events, including deferred deletes.
void Settle();

// The access keys of a screen inside the main window (its buttons' and its
// labels') that the main window's menu bar takes first, so that they never
// reach the screen: each as "text (key)". Empty for a window of its own.
QStringList MenuKeyClashes(QWidget *screen);

// The visible top-level window of a class, or nullptr.
QWidget *FindWindow(const char *className);
template <class T> T *FindScreen()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
            return t;
    return nullptr;
}

// A second copy of the program, signed in as `name` on the database of the
// test's folder and kept open until it is killed; nullptr, with the reason in
// *why, when it did not sign in.
std::unique_ptr<QProcess> StartSignedInCopy(const QString &program, const TestEnv &env, const QString &name,
                                            const QString &password, QString *why);
#ifdef VANTORA_SESSION_HOLDER
inline std::unique_ptr<QProcess> StartSignedInCopy(const TestEnv &env, const QString &name, const QString &password,
                                                   QString *why)
{
    return StartSignedInCopy(QStringLiteral(VANTORA_SESSION_HOLDER), env, name, password, why);
}
#endif

// A second copy signed in as the encoder `name` (password "pw", added here)
// refuses this copy's login while it lives; once it is killed, the same login
// screen signs the encoder in at once, and the dead session's log row keeps
// its empty logout.
void CheckLoginOverKilledCopy(const QString &program, TestEnv &env);
#ifdef VANTORA_SESSION_HOLDER
inline void CheckLoginOverKilledCopy(TestEnv &env)
{
    CheckLoginOverKilledCopy(QStringLiteral(VANTORA_SESSION_HOLDER), env);
}
#endif

// The rows of a sheet of a spreadsheet file (.xlsx), read with unzip: each
// cell's text, and the cells that are not typed as text (a number, a
// formula, or a cell without the text style).
struct XlsxSheet {
    QList<QStringList> rows;
    QStringList untyped;
    QString error;
};
XlsxSheet ReadXlsxSheet(const QString &path, int sheet = 1);

// The whole of a file (empty when it cannot be read), and a file written
// whole (the test fails when it cannot be).
QByteArray ReadFileBytes(const QString &name);
void WriteFileBytes(const QString &name, const QByteArray &data);

// The program run as a process, to its end: exit code, output and errors.
struct ProgramRun {
    int code = -1;
    QString out, err;
};
ProgramRun RunProgram(const QString &program, const QStringList &args);
#ifdef VANTORA_EXE
inline ProgramRun RunVantora(const QStringList &args)
{
    return RunProgram(QStringLiteral(VANTORA_EXE), args);
}
#endif
