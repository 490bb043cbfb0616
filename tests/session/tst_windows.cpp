// The screens as windows over the main window: each belongs to it, so the
// window system keeps it above; a message box belongs to the window that
// asked, and is centred on it.
#include "common/TestSupport.h"

#include "company/frmLInfo.h"
#include "company/frmLead.h"
#include "sales/frmSale.h"
#include "base/app/Language.h"
#include "base/time/Clock.h"
#include "core/Screens.h"
#include "logs/frmLog.h"
#include "logs/frmLogViewer.h"
#include "report/ReportWindow.h"
#include "session/mdiMain.h"

#include <QDir>
#include <QMenuBar>
#include <QFile>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>

class tst_windows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase_data() { AddBackendRows(); }
    void screensBelongToMain_data();
    void screensBelongToMain();
    void reopenedAndNestedScreens();
    void recordFromListTakesKeys_data();
    void recordFromListTakesKeys();
    void newRecordFromListTakesKeys_data();
    void newRecordFromListTakesKeys();
    void recordButtonsLeaveMenuKeys_data();
    void recordButtonsLeaveMenuKeys();
    void reportWindowBelongsToMain();
    void messageBoxesBelongToAsker_data();
    void messageBoxesBelongToAsker();
};

namespace {

// The visible top-level windows other than the main window.
QList<QWidget *> openScreens(QWidget *main)
{
    QList<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != main)
            out << w;
    return out;
}

// The open list or search: the screen other than the main window that holds
// a grid.
QWidget *openGridScreen(QWidget *main)
{
    QWidget *found = nullptr;
    for (QWidget *w : openScreens(main))
        if (w->findChild<QTableView *>())
            found = w;
    return found;
}

// The company or sales record window now open.
QWidget *openRecord(bool sales)
{
    return sales ? static_cast<QWidget *>(ExistingInstance<frmSale>())
                 : static_cast<QWidget *>(ExistingInstance<frmLead>());
}

// Whether the window system keeps the screen above its owner: it is a dialog
// window transient for the owner's window (the window system honours the
// owner of a dialog window only).
bool belongsTo(QWidget *screen, QWidget *owner)
{
    return screen->windowHandle() && owner->windowHandle() &&
           screen->windowHandle()->transientParent() == owner->windowHandle() &&
           screen->windowHandle()->type() == Qt::Dialog;
}

// Answers every real message box as it comes: Yes where it asks, else OK;
// records its text, the window it belongs to and its place.
struct BoxAnswerer {
    struct Box {
        QString text;
        QWidget *owner;
        QRect frame;
    };
    QList<Box> seen;
    QTimer timer;
    BoxAnswerer()
    {
        SetMessageResponder({});
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            seen.append({box->text(), box->parentWidget(), box->frameGeometry()});
            if (QAbstractButton *yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->button(QMessageBox::Ok)->click();
        });
        timer.start();
    }
};

} // namespace

void tst_windows::screensBelongToMain_data()
{
    QTest::addColumn<QString>("item");
    for (const char *item :
         {"mnuUser", "mnuChangePass", "mnuDelUser", "mnuAbout", "mnuLog", "mnuBackup", "mnuProspects", "mnuClients",
          "mnuListInfo", "mnuListSale", "mnuCompany", "mnuContact", "mnuIndustry"})
        QTest::newRow(item) << QString::fromLatin1(item);
}

void tst_windows::screensBelongToMain()
{
    QFETCH(QString, item);
    TestEnv env;
    QWidget *main = env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin"));
    QVERIFY(main);
    auto *action = main->findChild<QAction *>(item);
    QVERIFY(action);
    action->trigger();
    Settle();
    const QList<QWidget *> screens = openScreens(main);
    QCOMPARE(screens.size(), 1);
    QVERIFY2(belongsTo(screens.first(), main), screens.first()->metaObject()->className());

    // A click on the main window, which the screen keeps disabled, hands the
    // keyboard back to the screen.
    if (!main->isEnabled()) {
        QVERIFY(QTest::qWaitForWindowActive(screens.first()));
        main->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), screens.first());
    }
}

void tst_windows::reopenedAndNestedScreens()
{
    TestEnv env;
    SetClock(QDateTime(QDate(2004, 3, 3), QTime(9, 0)));
    auto *main = qobject_cast<mdiMain *>(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
    QVERIFY(main);
    env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES ('04-0000001', 'ACME', 'LEAD')"));

    // A list that comes back after the record screen it fed belongs to the
    // main window as it did the first time.
    Ctl<QAction>(main, "mnuListInfo")->trigger();
    Settle();
    frmLInfo *list = ExistingInstance<frmLInfo>();
    QVERIFY(list && belongsTo(list, main));
    Ctl<QTableView>(list, "DG")->setCurrentIndex(Ctl<QTableView>(list, "DG")->model()->index(0, 0));
    Ctl<QAction>(list, "mnuInfo")->trigger();
    Settle();
    QVERIFY(!ExistingInstance<frmLInfo>());
    Ctl<QPushButton>(ExistingInstance<frmLead>(), "cmdClose")->click();
    Settle();
    list = ExistingInstance<frmLInfo>();
    QVERIFY(list && list->isVisible());
    QVERIFY(belongsTo(list, main));
    list->close();
    Settle();

    // The log viewer belongs to the log browser, which it disables.
    Ctl<QAction>(main, "mnuLog")->trigger();
    Settle();
    frmLog *browser = ExistingInstance<frmLog>();
    QVERIFY(browser && belongsTo(browser, main));
    Ctl<QTableView>(browser, "DataGrid1")->setCurrentIndex(Ctl<QTableView>(browser, "DataGrid1")->model()->index(0, 0));
    Ctl<QPushButton>(browser, "cmdView")->click();
    Settle();
    frmLogViewer *viewer = ExistingInstance<frmLogViewer>();
    QVERIFY(viewer && viewer->isVisible());
    QVERIFY(belongsTo(viewer, browser));
}

void tst_windows::recordFromListTakesKeys_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("sales");
    QTest::newRow("Lists of Company Information") << "mnuListInfo"
                                                  << "mnuInfo" << false;
    QTest::newRow("Prospects") << "mnuProspects"
                               << "mnuEditInfo" << false;
    QTest::newRow("Clients, company") << "mnuClients"
                                      << "mnuInfo" << false;
    QTest::newRow("Clients, sales") << "mnuClients"
                                    << "mnuSales" << true;
    QTest::newRow("Lists of Company Sales Information") << "mnuListSale"
                                                        << "mnuSales" << true;
    QTest::newRow("search by company name") << "mnuCompany"
                                            << "cmdView" << false;
    QTest::newRow("search by business unit") << "mnuIndustry"
                                             << "cmdView" << false;
}

void tst_windows::recordFromListTakesKeys()
{
    // A list or search, used alone, opens the chosen record and closes: the
    // record then waits on Edit in the main window, so Space opens it.
    QFETCH(QString, menu);
    QFETCH(QString, command);
    QFETCH(bool, sales);
    TestEnv env;
    auto *main = qobject_cast<mdiMain *>(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
    QVERIFY(main);
    env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT, CTBU) VALUES ('04-0000001', 'ACME', ?, 'Other..')"),
             {menu == QLatin1String("mnuProspects") ? QStringLiteral("PROSPECT") : QStringLiteral("CLIENT")});
    env.exec(QStringLiteral("INSERT INTO sales (ID, CNAME, TOS, SC) VALUES ('04-0000001', 'ACME', 'HARDWARE', 'BEN')"));
    Ctl<QAction>(main, qPrintable(menu))->trigger();
    Settle();
    QWidget *screen = openGridScreen(main);
    QVERIFY(screen);
    QVERIFY(!main->isEnabled());
    auto *grid = screen->findChild<QTableView *>();
    QTRY_VERIFY(grid->model()->rowCount() > 0);
    grid->setCurrentIndex(grid->model()->index(0, 0));
    if (command.startsWith(QLatin1String("cmd")))
        Ctl<QPushButton>(screen, qPrintable(command))->click();
    else
        Ctl<QAction>(screen, qPrintable(command))->trigger();
    Settle();
    QVERIFY(main->isEnabled());
    QWidget *record = openRecord(sales);
    QVERIFY(record);
    auto *save = Ctl<QPushButton>(record, "cmdSave");
    QCOMPARE(save->text(), QStringLiteral("Edit"));
    QTRY_COMPARE(QApplication::focusWidget(), save);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(save->text(), QStringLiteral("Update"));
}

void tst_windows::newRecordFromListTakesKeys_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("sales");
    QTest::newRow("company list, new company") << "mnuListInfo"
                                               << "mnuNewInfo" << false;
    QTest::newRow("company list, new sale") << "mnuListInfo"
                                            << "mnuNewSales" << true;
    QTest::newRow("sales list, new company") << "mnuListSale"
                                             << "mnuNewInfo" << false;
    QTest::newRow("sales list, new sale") << "mnuListSale"
                                          << "mnuNewSales" << true;
}

void tst_windows::newRecordFromListTakesKeys()
{
    // A list's File > New opens an empty record and closes: what is typed
    // then goes into the record.
    QFETCH(QString, menu);
    QFETCH(QString, command);
    QFETCH(bool, sales);
    TestEnv env;
    auto *main = qobject_cast<mdiMain *>(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
    QVERIFY(main);
    Ctl<QAction>(main, qPrintable(menu))->trigger();
    Settle();
    QVERIFY(!main->isEnabled());
    QWidget *list = openGridScreen(main);
    QVERIFY(list);
    Ctl<QAction>(list, qPrintable(command))->trigger();
    Settle();
    QVERIFY(main->isEnabled());
    QWidget *record = openRecord(sales);
    QVERIFY(record);
    QTRY_VERIFY(QApplication::focusWidget() && record->isAncestorOf(QApplication::focusWidget()));
}

// A record screen sits inside the main window, whose menu bar takes Alt and
// its letters first: a button's access key that a menu uses never reaches
// the button, in every language.
void tst_windows::recordButtonsLeaveMenuKeys_data()
{
    QTest::addColumn<QLocale>("language");
    QTest::newRow("English") << QLocale::c();
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
}

void tst_windows::recordButtonsLeaveMenuKeys()
{
    QFETCH(QLocale, language);
    InstallLanguage(language);
    const auto english = qScopeGuard([] { InstallLanguage(QLocale::c()); });
    TestEnv env;
    auto *main = qobject_cast<mdiMain *>(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
    QVERIFY(main);
    auto accessKey = [](const QString &text) {
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toUpper() : QChar();
    };
    QSet<QChar> menuKeys;
    for (QAction *menu : main->menuBar()->actions())
        if (const QChar key = accessKey(menu->text()); !key.isNull())
            menuKeys << key;
    QVERIFY(menuKeys.size() >= 7);
    const QList<QWidget *> records{frmLead::Show(), frmSale::Show()};
    for (QWidget *record : records)
        for (QPushButton *button : record->findChildren<QPushButton *>())
            QVERIFY2(!menuKeys.contains(accessKey(button->text())),
                     qPrintable(record->objectName() + QStringLiteral(": ") + button->text()));
}

void tst_windows::reportWindowBelongsToMain()
{
    TestEnv env;
    SetReportHook({});
    QWidget *main = env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin"));
    QVERIFY(main);
    Ctl<QAction>(main, "mnuListInfo")->trigger();
    Settle();
    QWidget *list = ExistingInstance<frmLInfo>();
    QVERIFY(list);
    Ctl<QAction>(list, "mnuPrint")->trigger();
    Settle();
    auto *report = FindScreen<ReportWindow>();
    QVERIFY(report);
    // Kept above the main window by the window system, and it can be maximised.
    QVERIFY(belongsTo(report, main));
    QVERIFY(report->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(QTest::qWaitForWindowActive(report));

    // After the save dialog, and after the print dialog, the report is in front.
    const QString pdf = QDir(env.folder()).filePath(QStringLiteral("all.pdf"));
    AnswerFileDialog(pdf);
    Ctl<QPushButton>(report, "cmdSavePdf")->click();
    Settle();
    QVERIFY(QFile::exists(pdf));
    QTRY_COMPARE(QApplication::activeWindow(), report);
    QTimer::singleShot(200, [] {
        if (auto *d = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget()))
            d->reject();
    });
    Ctl<QPushButton>(report, "cmdPrint")->click();
    Settle();
    QTRY_COMPARE(QApplication::activeWindow(), report);
    QVERIFY(belongsTo(report, main));
}

void tst_windows::messageBoxesBelongToAsker_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QStringList>("texts");
    const QDate today(2004, 3, 3), past(2004, 2, 11);
    QTest::newRow("deletion for the day denied")
        << "cmdDeleteA" << today
        << QStringList{"Delete system logs for the day?", "System Logs deletion for the day denied."};
    QTest::newRow("selected log deleted")
        << "cmdDelete" << past << QStringList{"Delete selected log?", "Selected system log deleted!"};
}

void tst_windows::messageBoxesBelongToAsker()
{
    QFETCH(QString, command);
    QFETCH(QDate, day);
    QFETCH(QStringList, texts);
    TestEnv env;
    SetClock(QDateTime(QDate(2004, 3, 3), QTime(9, 0)));
    auto *main = qobject_cast<mdiMain *>(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
    QVERIFY(main);
    env.exec(QStringLiteral("INSERT INTO log (%1, %2, Login, logout, %3, State) VALUES "
                            "('000000011', '02/11/2004', '08:00:00', '17:00:00', 'ANNA', '1')")
                 .arg(Col(QStringLiteral("Key")), Col(QStringLiteral("Date")), Col(QStringLiteral("User"))));
    Ctl<QAction>(main, "mnuLog")->trigger();
    Settle();
    frmLog *browser = ExistingInstance<frmLog>();
    QVERIFY(browser);
    browser->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(browser));
    Ctl<QDateEdit>(browser, "dtpDate")->setDate(day);
    Ctl<QTableView>(browser, "DataGrid1")->setCurrentIndex(Ctl<QTableView>(browser, "DataGrid1")->model()->index(0, 0));

    // The answer to the question is followed by a second box at once, while
    // no window is active yet: it too belongs to the browser, centred on it.
    BoxAnswerer answerer;
    browser->findChild<QPushButton *>(command)->click();
    Settle();
    QCOMPARE(answerer.seen.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const BoxAnswerer::Box &box = answerer.seen.at(i);
        QCOMPARE(box.text, texts.at(i));
        QVERIFY2(box.owner == browser, qPrintable(texts.at(i)));
        const QPoint offset = box.frame.center() - browser->frameGeometry().center();
        QVERIFY2(offset.manhattanLength() <= 4, qPrintable(texts.at(i)));
    }
}

QTEST_MAIN(tst_windows)
#include "tst_windows.moc"
