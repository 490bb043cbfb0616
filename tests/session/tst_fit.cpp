// Every screen fits a 1366 by 768 screen at the scale the test runs with
// (QT_SCALE_FACTOR; CTest runs it at 100%, 150% and 200%): each button lies
// inside the screen's free area, a record screen larger than the main
// window's room scrolls its fields and keeps Save and Close in view, and the
// lists and the log browser grow with their windows.
#include "common/TestSupport.h"

#include "company/frmLead.h"
#include "core/Screens.h"
#include "session/mdiMain.h"

#include <QAbstractButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

// Measures real window and widget geometry on a screen of known size, which main sets up before
// the application exists and screenAsSet confirms. The other tests sign in, open a screen by menu
// item or through frmLead::Show, let it settle and then compare rectangles; the login row stops at
// the login window. Opened finds the screen without a list of earlier windows, so each test opens
// one screen in a fresh TestEnv. GlobalRect and FreeArea both use global logical coordinates,
// which is what makes their rectangles comparable.
class tst_fit : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the slots in the order of declaration, so a wrong screen size is reported ahead
    // of the failures it would cause. It does not stop the tests after it.
    void screenAsSet();
    void buttonsOnScreen_data();
    void buttonsOnScreen();
    void recordScreenScrollsOnlyWhenLarger();
    void contactFieldsShowAddresses();
    void gridsGrowWithWindow_data();
    void gridsGrowWithWindow();
};

namespace {

QRect FreeArea()
{
    // The available geometry leaves out space the desktop reserves, such as a task bar, so it can
    // be smaller than the full geometry that screenAsSet checks.
    return QGuiApplication::primaryScreen()->availableGeometry();
}

QRect GlobalRect(const QWidget *w)
{
    // The rectangle is where the widget lies, even if a parent clips it. A button scrolled out of
    // sight therefore keeps a position outside the room and is caught by buttonsOnScreen.
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// The screen that a menu item opened: a record screen in the main window, or
// a window of its own.
QWidget *Opened(mdiMain *main)
{
    // An active subwindow wins over any separate window. With one already open, a menu item that
    // brings up its own window would give the old record screen here.
    if (auto *area = main->findChild<QMdiArea *>(); area && area->activeSubWindow())
        return area->activeSubWindow()->widget();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != main && !qobject_cast<QMenu *>(w))
            return w;
    return nullptr;
}

mdiMain *SignIn(TestEnv &env)
{
    // A failed login and a main window that is never exposed both come back as null, which callers
    // test with QVERIFY before using the pointer.
    auto *main = qobject_cast<mdiMain *>(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
    if (main && !QTest::qWaitForWindowExposed(main))
        return nullptr;
    return main;
}

} // namespace

void tst_fit::screenAsSet()
{
    // The checks mean something only on the screen they are made for.
    const double scale =
        qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1;
    const QSize logical = QGuiApplication::primaryScreen()->geometry().size();
    // Qt reports logical pixels, so the expected size shrinks as the scale grows: 1366 by 768 at
    // 1, 911 by 512 at 1.5 (1366 / 1.5 = 910.67, rounded) and 683 by 384 at 2.
    QCOMPARE(logical.width(), qRound(1366 / scale));
    QCOMPARE(logical.height(), qRound(768 / scale));
}

void tst_fit::buttonsOnScreen_data()
{
    QTest::addColumn<QString>("item");
    for (const char *item :
         {"mnuLead", "mnuSales", "mnuListInfo", "mnuProspects", "mnuClients", "mnuListSale", "mnuCompany", "mnuContact",
          "mnuIndustry", "mnuLog", "mnuUser", "mnuChangePass", "mnuDelUser", "mnuBackup", "mnuAbout"})
        QTest::newRow(item) << QString::fromLatin1(item);
    // The empty item selects the branch that never signs in, so no main window is involved.
    QTest::newRow("login") << QString();
}

void tst_fit::buttonsOnScreen()
{
    QFETCH(QString, item);
    TestEnv env;
    QWidget *screen = nullptr;
    QRect room = FreeArea();
    if (item.isEmpty()) {
        // The login window may already be there. If not, a login as NOBODY is tried and the window
        // is looked up again; a second miss leaves null for the QVERIFY below.
        screen = FindWindow("frmProfile");
        if (!screen) {
            env.login(QStringLiteral("NOBODY"), QString());
            screen = FindWindow("frmProfile");
        }
    } else {
        mdiMain *main = SignIn(env);
        QVERIFY(main);
        // A rectangle equals its intersection with the room only if it lies wholly inside. Unlike
        // contains, this form prints both rectangles on failure.
        QCOMPARE(main->frameGeometry().intersected(room), main->frameGeometry());
        Ctl<QAction>(main, qPrintable(item))->trigger();
        Settle();
        screen = Opened(main);
        // A record screen is seen through the main window's free area.
        if (screen && qobject_cast<QMdiSubWindow *>(screen->parentWidget())) {
            // For a record screen the room narrows from the desktop to the MDI viewport, since
            // anything past its edge is cut off by the main window. The subwindow has to fit with
            // its frame, not just its content.
            room = GlobalRect(main->findChild<QMdiArea *>()->viewport());
            QVERIFY(room.contains(GlobalRect(screen->parentWidget())));
        }
    }
    QVERIFY(screen);
    QVERIFY(QTest::qWaitForWindowExposed(screen->window()));
    const QRect window = screen->window()->frameGeometry();
    QVERIFY2(FreeArea().contains(window), qPrintable(QStringLiteral("%1: window %2,%3 %4x%5")
                                                         .arg(screen->metaObject()->className())
                                                         .arg(window.x())
                                                         .arg(window.y())
                                                         .arg(window.width())
                                                         .arg(window.height())));
    for (QAbstractButton *b : screen->findChildren<QAbstractButton *>()) {
        // Buttons hidden on purpose take up no room, and those named qt_ are parts of Qt's own
        // widgets.
        if (!b->isVisibleTo(screen) || b->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QRect at = GlobalRect(b);
        QVERIFY2(room.contains(at), qPrintable(QStringLiteral("%1 of %2 at %3,%4 %5x%6, room %7,%8 %9x%10")
                                                   .arg(b->objectName(), screen->metaObject()->className())
                                                   .arg(at.x())
                                                   .arg(at.y())
                                                   .arg(at.width())
                                                   .arg(at.height())
                                                   .arg(room.x())
                                                   .arg(room.y())
                                                   .arg(room.width())
                                                   .arg(room.height())));
    }
}

void tst_fit::recordScreenScrollsOnlyWhenLarger()
{
    TestEnv env;
    mdiMain *main = SignIn(env);
    QVERIFY(main);
    frmLead *lead = frmLead::Show();
    Settle();
    auto *scroll = Ctl<QScrollArea>(lead, "scrFields");
    // The size hint is what the fields ask for and the viewport is what they get. With a hint of
    // 600 by 500 in a viewport of 600 by 400, larger is true and a scroll bar must show; in one of
    // 600 by 500 neither bar may.
    const QSize whole = scroll->widget()->sizeHint();
    const QSize shown = scroll->viewport()->size();
    const bool larger = whole.height() > shown.height() || whole.width() > shown.width();
    // Without scroll bars the screen shows every field: its fixed size is its own.
    QCOMPARE(scroll->verticalScrollBar()->isVisible() || scroll->horizontalScrollBar()->isVisible(), larger);
    QVERIFY(lead->minimumSize() == lead->maximumSize());
    // At a scale where everything fits there is nothing to scroll, and the test passes here.
    if (!larger)
        return;
    // Scrolled, every field can be reached; the field that takes the focus
    // is brought into view.
    auto *notes = Ctl<QPlainTextEdit>(lead, "txtCSCN");
    notes->setFocus();
    Settle();
    const QRect inView(scroll->viewport()->mapToGlobal(QPoint(0, 0)), scroll->viewport()->size());
    // The centre is enough: a notes field taller than the viewport could never lie in it whole.
    QVERIFY(inView.contains(GlobalRect(notes).center()));
}

void tst_fit::contactFieldsShowAddresses()
{
    TestEnv env;
    mdiMain *main = SignIn(env);
    QVERIFY(main);
    frmLead *lead = frmLead::Show();
    Settle();
    // Thirty characters of an address, upper-cased as typing does.
    const QString address = QStringLiteral("JUAN.DELA.CRUZ@KELVO-SYSTEM.PH");
    QCOMPARE(address.size(), 30);
    for (const char *name :
         {"txtCTEL", "txtCFAX", "txtCWEB", "txtCMAIL", "txtPNAME", "txtPPOS", "txtPTEL", "txtPMAIL"}) {
        auto *field = Ctl<QLineEdit>(lead, name);
        field->setText(address);
        QStyleOptionFrame option;
        // initFrom fills in the rectangle, state and font but not the frame width. Without the
        // next line the style would count the frame as room for text and the field would seem
        // wider than it is.
        option.initFrom(field);
        option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
        const QRect text = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
        // The line's own margin of two pixels a side.
        QVERIFY2(text.width() - 4 >= field->fontMetrics().horizontalAdvance(address),
                 qPrintable(QStringLiteral("%1: %2 for %3")
                                .arg(QLatin1String(name))
                                .arg(text.width())
                                .arg(field->fontMetrics().horizontalAdvance(address))));
    }
}

void tst_fit::gridsGrowWithWindow_data()
{
    // The table's object name goes with the item because the log window calls its table
    // differently from the lists.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("grid");
    QTest::newRow("companies") << "mnuListInfo"
                               << "DG";
    QTest::newRow("prospects") << "mnuProspects"
                               << "DG";
    QTest::newRow("clients") << "mnuClients"
                             << "DG";
    QTest::newRow("sales") << "mnuListSale"
                           << "DG";
    QTest::newRow("logs") << "mnuLog"
                          << "DataGrid1";
}

void tst_fit::gridsGrowWithWindow()
{
    QFETCH(QString, item);
    QFETCH(QString, grid);
    TestEnv env;
    mdiMain *main = SignIn(env);
    QVERIFY(main);
    Ctl<QAction>(main, qPrintable(item))->trigger();
    Settle();
    QWidget *window = Opened(main);
    // Rules out a record screen inside the main window, which could not be maximized on the
    // desktop as the steps below require.
    QVERIFY(window && window->isWindow());
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes would mean a fixed window, as
    // recordScreenScrollsOnlyWhenLarger expects of the record screen.
    QVERIFY(window->minimumSize() != window->maximumSize());
    auto *view = Ctl<QTableView>(window, qPrintable(grid));
    const QSize before = view->size();
    window->showMaximized();
    // Window state changes arrive through the event loop, so these checks poll for a while instead
    // of looking once.
    QTRY_VERIFY(window->isMaximized());
    // Growth in one direction is enough here, while after the return to the minimum size neither
    // side may exceed the starting size.
    QTRY_VERIFY(view->width() > before.width() || view->height() > before.height());
    QVERIFY(FreeArea().contains(window->frameGeometry()));
    window->showNormal();
    QTRY_VERIFY(!window->isMaximized());
    window->resize(window->minimumSize());
    QTRY_VERIFY(view->width() <= before.width() && view->height() <= before.height());
}

int main(int argc, char *argv[])
{
    // A 1366 by 768 screen, scaled by QT_SCALE_FACTOR.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VANTORA_TEST_DIR "/screen-1366x768.json");
    // The platform plugin is chosen in this constructor, so the variable has to be changed before
    // it. That is why main is written out instead of using QTEST_MAIN. Only the exact value
    // "offscreen" is replaced; with another platform the real screen is used and screenAsSet
    // judges it.
    QApplication app(argc, argv);
    tst_fit test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fit.moc"
