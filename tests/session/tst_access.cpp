// Every window as a screen reader and a dark desktop meet it: each control
// the keyboard reaches has one name of its own on the accessibility bus, the
// grids give their captions as column headers, and the colours follow the
// theme while screens are open.
#include "common/TestSupport.h"

#include "base/app/Settings.h"
#include "company/frmImport.h"
#include "company/frmLInfo.h"
#include "company/frmLead.h"
#include "company/frmMerge.h"
#include "core/Accessibility.h"
#include "core/Screens.h"
#include "core/Theme.h"
#include "session/mdiMain.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// Opens windows by menu item, button or direct call and inspects what Qt reports and paints for
// them. A test that needs windows builds its own TestEnv, fills the COMPANY table through it
// before the screen that reads the row opens, and signs in with SignIn. Opened compares the
// windows now on screen with a list from Shown, so Shown has to run before the click or trigger.
// TreeFaults flattens the accessibility tree with Walk and gathers every fault before the test
// fails, so that one run names them all. The theme test compares palettes with grabbed pixels, and
// the label and desktop settings tests need no window.
class tst_access : public QObject
{
    Q_OBJECT
private slots:
    void namesFromLabels_data();
    void namesFromLabels();
    void everyWindowNamed_data();
    void everyWindowNamed();
    void dateLabelByKeyboard();
    void themeWhileScreensOpen();
    void desktopSettings_data();
    void desktopSettings();
};

namespace {

// Gives null when the login yields something other than the main window, or when that window is
// not exposed within Qt's default wait. QVERIFY returns from the function it stands in without a
// value, so a helper with a result reports failure this way and the callers check the pointer.
mdiMain *SignIn(TestEnv &env)
{
    auto *main = qobject_cast<mdiMain *>(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
    if (main && !QTest::qWaitForWindowExposed(main))
        return nullptr;
    return main;
}

// The screen last opened: a record screen in the main window, or a window
// of its own.
QWidget *Opened(mdiMain *main, const QList<QWidget *> &before)
{
    // The MDI area is asked first, but its active screen counts only if it is not in the earlier
    // list. When a button on an open company record brings up a separate window, the record may
    // still be the active subwindow; being in the list, it is passed over and the search goes on
    // to the top-level windows.
    if (auto *area = main->findChild<QMdiArea *>(); area && area->activeSubWindow() &&
                                                    !before.contains(area->activeSubWindow()->widget()))
        return area->activeSubWindow()->widget();
    // Menus are top-level widgets too, and one that is still showing after a trigger would
    // otherwise be taken for the new screen.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != main && !qobject_cast<QMenu *>(w) && !before.contains(w))
            return w;
    return nullptr;
}

// Takes visible top-level windows and the content of every MDI subwindow, hidden ones included.
// Opened compares the same inner widgets, not the QMdiSubWindow frames, so the two must keep to
// the same kind of pointer.
QList<QWidget *> Shown(mdiMain *main)
{
    QList<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            out << w;
    if (auto *area = main->findChild<QMdiArea *>())
        for (QMdiSubWindow *s : area->subWindowList())
            out << s->widget();
    return out;
}

// Whether a control is a part of another one (the text field of an editable
// combo box, a spin box's field): the outer control carries the name.
bool IsPartOfControl(const QWidget *w)
{
    // Looks at the direct parent alone. A widget without a parent gives false, since qobject_cast
    // accepts null.
    const QWidget *p = w->parentWidget();
    return qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p);
}

struct Walked {
    QStringList faults;
    QList<QAccessibleInterface *> all;
};

// Collects nodes in depth-first order, parents before their children, which fixes the order in
// which TreeFaults reports. The window itself is depth 0 and nodes deeper than 64 are dropped, so
// a tree that loops back on itself still ends. Children may be null and are skipped.
void Walk(QAccessibleInterface *node, Walked *out, int depth = 0)
{
    if (!node || depth > 64)
        return;
    out->all << node;
    for (int i = 0; i < node->childCount(); ++i)
        Walk(node->child(i), out, depth + 1);
}

// The faults of one window's accessibility tree: a control the keyboard
// reaches without a name, with a name ending in a colon, two with one name,
// a grid whose columns have no headers, a state label on the bus.
QStringList TreeFaults(QWidget *window)
{
    Walked walked;
    Walk(QAccessible::queryAccessibleInterface(window), &walked);
    QStringList faults;
    QHash<QString, QString> named; // name, the control that has it
    for (QAccessibleInterface *a : std::as_const(walked.all)) {
        // Table cells and other interfaces without a widget behind them have no object to name and
        // are passed over. The grid that holds them is judged as a whole further down.
        auto *w = qobject_cast<QWidget *>(a->object());
        if (!w)
            continue;
        const QString what = QStringLiteral("%1 (%2)").arg(w->objectName(), w->metaObject()->className());
        // Tested before the filter below, because a label is normally not focusable and would be
        // skipped there without being reported.
        if (w->objectName() == QLatin1String("lblID"))
            faults << QStringLiteral("%1 is on the bus").arg(what);
        const QAccessible::State s = a->state();
        // isVisibleTo asks whether the control would show if the window did, which leaves out
        // controls hidden on purpose. Names starting with qt_ belong to helper widgets that Qt
        // creates inside its own controls.
        if (!s.focusable || s.invisible || !w->isVisibleTo(window) || IsPartOfControl(w) ||
            w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // The checks form a chain, so a control gets at most one fault about its name, and only a
        // good name enters the hash. With three controls called "Date", the second and the third
        // are each reported against the first. Names are compared untrimmed and with case.
        const QString name = a->text(QAccessible::Name);
        if (name.trimmed().isEmpty())
            faults << QStringLiteral("%1 has no name").arg(what);
        else if (name.trimmed().endsWith(QLatin1Char(':')))
            faults << QStringLiteral("%1 is named \"%2\"").arg(what, name);
        else if (named.contains(name))
            faults << QStringLiteral("%1 and %2 are both \"%3\"").arg(named.value(name), what, name);
        else
            named.insert(name, what);
        // Reached only by controls that passed the filter above, whatever the name check said. A
        // table with no columns adds nothing.
        if (QAccessibleTableInterface *table = a->tableInterface())
            for (int c = 0; c < table->columnCount(); ++c)
                if (table->columnDescription(c).trimmed().isEmpty())
                    faults << QStringLiteral("%1 column %2 has no header").arg(what).arg(c);
    }
    return faults;
}

} // namespace

void tst_access::namesFromLabels_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    QTest::newRow("colon") << "Company Name:" << "Company Name";
    QTest::newRow("access key") << "&Password:" << "Password";
    // Two rules meet here: a doubled ampersand stands for one literal "&" instead of marking an
    // access key, and the space before the colon goes together with the colon.
    QTest::newRow("doubled ampersand") << "Terms && Conditions :" << "Terms & Conditions";
    QTest::newRow("no colon") << "Project Duration" << "Project Duration";
    // The three bytes are the UTF-8 form of the full-width colon, U+FF1A, which has to be dropped
    // just like the ASCII one.
    QTest::newRow("full-width colon") << QString::fromUtf8("Name\xEF\xBC\x9A") << "Name";
}

void tst_access::namesFromLabels()
{
    QFETCH(QString, label);
    QFETCH(QString, name);
    QCOMPARE(NameFromLabel(label), name);
}

void tst_access::everyWindowNamed_data()
{
    // Besides real menu items this column holds the words "stored company", "import", "merge" and
    // "main", and an empty string for the login. everyWindowNamed branches on them, so a new word
    // needs a branch there, or it is looked up as a QAction of the main window.
    QTest::addColumn<QString>("item");   // a main window's menu item
    QTest::addColumn<QString>("button"); // then a button of the screen it opened
    for (const char *item :
         {"mnuLead", "mnuSales", "mnuCompany", "mnuContact", "mnuIndustry", "mnuProspects", "mnuClients",
          "mnuListInfo", "mnuListSale", "mnuFollowUps", "mnuRenewals", "mnuLog", "mnuBackup", "mnuTrash", "mnuDuplicates",
          "mnuImports", "mnuUser", "mnuChangePass", "mnuDelUser", "mnuAbout"})
        QTest::newRow(item) << QString::fromLatin1(item) << QString();
    for (const char *button : {"cmdContacts", "cmdActivities", "cmdHistory"})
        QTest::newRow(button) << QStringLiteral("stored company") << QString::fromLatin1(button);
    // Its menu item asks for the file first.
    QTest::newRow("import") << QStringLiteral("import") << QString();
    // Opened from Find Duplicates on the companies of a group.
    QTest::newRow("merge") << QStringLiteral("merge") << QString();
    QTest::newRow("login") << QString() << QString();
    QTest::newRow("main window") << QStringLiteral("main") << QString();
}

void tst_access::everyWindowNamed()
{
    QFETCH(QString, item);
    QFETCH(QString, button);
    TestEnv env;
    // Stored ahead of any sign-in, so the company is there whichever branch runs. The stored
    // company rows find it by its CNAME, and the merge row by its ID.
    env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES ('04-0000001', 'ACME', 'LEAD')"));
    QWidget *screen = nullptr;
    if (item == QLatin1String("merge")) {
        QVERIFY(SignIn(env));
        // A merge needs a second company. Show is then called with both IDs, in place of picking a
        // group in another window.
        env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES ('04-0000002', 'ACME INC', 'LEAD')"));
        screen = frmMerge::Show({QStringLiteral("04-0000001"), QStringLiteral("04-0000002")});
        Settle();
    } else if (item.isEmpty()) {
        // SignIn would not do here, as this row is after the login window and not the main one.
        // The result of the login is ignored and frmProfile is looked up by name.
        env.login(QStringLiteral("NOBODY"), QString());
        screen = FindWindow("frmProfile");
    } else {
        mdiMain *main = SignIn(env);
        QVERIFY(main);
        if (item == QLatin1String("main")) {
            screen = main;
        } else if (item == QLatin1String("import")) {
            // Two headings resemble company fields and "Colour" is an extra one, so the import
            // screen is examined with a file loaded. The file is closed before OpenFile so that
            // its buffered text is on disk.
            QFile csv(env.dir.filePath(QStringLiteral("in.csv")));
            QVERIFY(csv.open(QIODevice::WriteOnly));
            csv.write("Company Name,Account Type,Colour\nACME,LEAD,red\n");
            csv.close();
            auto *import = OpenInstance<frmImport>();
            ShowInFront(import);
            import->OpenFile(csv.fileName());
            Settle();
            screen = import;
        } else if (item == QLatin1String("stored company")) {
            QVERIFY(OpenRecord(RecordScreenId::Company, QStringLiteral("CNAME"), QStringLiteral("ACME")));
            Settle();
            // The record is already open at this point and so is part of the list. Taken after the
            // click, the list would hold the new window as well and Opened would find nothing.
            const QList<QWidget *> before = Shown(main);
            Ctl<QPushButton>(ExistingInstance<frmLead>(), qPrintable(button))->click();
            Settle();
            screen = Opened(main, before);
        } else {
            const QList<QWidget *> before = Shown(main);
            Ctl<QAction>(main, qPrintable(item))->trigger();
            Settle();
            screen = Opened(main, before);
        }
    }
    QVERIFY(screen);
    // The screen may sit inside the main window, and exposure is a matter for the top-level window
    // around it.
    QVERIFY(QTest::qWaitForWindowExposed(screen->window()));
    const QStringList faults = TreeFaults(screen);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("; "))));
    const QStringList clashes = MenuKeyClashes(screen);
    QVERIFY2(clashes.isEmpty(), qPrintable(QStringLiteral("taken by the menu bar: ") + clashes.join(QStringLiteral(", "))));
}

void tst_access::dateLabelByKeyboard()
{
    TestEnv env;
    // The empty LDATE matters: with no date stored, the date field stays disabled even in edit
    // mode, and that is the state the label has to change.
    env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT, LDATE) VALUES ('04-0000001', 'ACME', 'LEAD', '')"));
    QVERIFY(SignIn(env));
    QVERIFY(OpenRecord(RecordScreenId::Company, QStringLiteral("CNAME"), QStringLiteral("ACME")));
    frmLead *lead = ExistingInstance<frmLead>();
    Settle();
    auto *date = Ctl<QDateEdit>(lead, "dtpLDATE");
    auto *label = Ctl<QLabel>(lead, "Label15");
    Ctl<QPushButton>(lead, "cmdSave")->click(); // Edit: the fields open
    Settle();
    QVERIFY(!date->isEnabled());
    // Tab reaches the label, and it is a button named for what it does.
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(label);
    // The interface belongs to Qt's accessibility cache and must not be deleted here. It is used
    // again at the end for the press action.
    QCOMPARE(a->role(), QAccessible::Button);
    QVERIFY(a->state().focusable);
    QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Enable Date of Agreement"));
    label->setFocus();
    QVERIFY(label->hasFocus());
    QTest::keyClick(label, Qt::Key_Space);
    QVERIFY(date->isEnabled());
    // Disabled again before each further way of pressing. Otherwise the field would still be
    // enabled from the key before, and the next check would pass without the label having done
    // anything.
    date->setEnabled(false);
    QTest::keyClick(label, Qt::Key_Return);
    QVERIFY(date->isEnabled());
    date->setEnabled(false);
    a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(date->isEnabled());
}

void tst_access::themeWhileScreensOpen()
{
    TestEnv env;
    env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES ('04-0000001', 'ACME', 'LEAD')"));
    mdiMain *main = SignIn(env);
    QVERIFY(main);
    QVERIFY(OpenRecord(RecordScreenId::Company, QStringLiteral("CNAME"), QStringLiteral("ACME")));
    Ctl<QAction>(main, "mnuListInfo")->trigger();
    Settle();
    auto *list = FindScreen<frmLInfo>();
    QVERIFY(list);
    auto *grid = Ctl<QTableView>(list, "DG");
    QVERIFY(QTest::qWaitForWindowExposed(list));
    QVERIFY(grid->model()->rowCount() > 0);
    QWidget *record = ExistingInstance<frmLead>();
    QVERIFY(record);

    // Dark comes twice so that, with the same windows open, the change is seen in both directions:
    // dark to light, then light to dark.
    for (Theme theme : {Theme::Dark, Theme::Light, Theme::Dark}) {
        ApplyTheme(theme);
        Settle();
        const bool dark = theme == Theme::Dark;
        QCOMPARE(DarkThemeShown(), dark);
        QCOMPARE(IsDarkPalette(record->palette()), dark);
        QCOMPARE(IsDarkPalette(grid->palette()), dark);
        // A selected or current row may be painted in highlight or focus colours, and the pixels
        // read below are compared with the plain base and text colours.
        grid->clearSelection();
        grid->setCurrentIndex({});
        Settle();
        const QImage shot = grid->viewport()->grab().toImage();
        const QPalette &pal = grid->palette();
        // Below the last row lies the grid's empty background.
        const int below = grid->rowViewportPosition(grid->model()->rowCount() - 1) + grid->rowHeight(0) + 4;
        // With three rows of 24 pixels the last starts at 48, so below is 48 + 24 + 4 = 76. The
        // grab is in device pixels: at a ratio of 2 the image must be taller than 152 and row 152
        // is sampled. The height of row 0 serves for the last row, so rows are taken to be equally
        // high.
        QVERIFY(below < shot.height() / shot.devicePixelRatio());
        const QColor background = shot.pixelColor(QPoint(4, int(below * shot.devicePixelRatio())));
        QCOMPARE(background.rgb(), pal.color(QPalette::Base).rgb());
        // The first row's text is drawn in the text colour: its darkest (light
        // theme) or lightest (dark theme) pixel is near it.
        const QRect cell = grid->visualRect(grid->model()->index(0, 0));
        // Lightness runs from 0 to 255, so these starting values lie just outside it and the first
        // pixel always replaces them.
        int best = dark ? -1 : 256;
        QColor ink;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = shot.pixelColor(QPoint(x, y) * shot.devicePixelRatio());
                if (dark ? c.lightness() > best : c.lightness() < best) {
                    best = c.lightness();
                    ink = c;
                }
            }
        const QColor text = pal.color(QPalette::Text);
        // Smoothed glyph edges blend text and background, so even the best pixel can miss the
        // exact colour. For black text, a darkest pixel of lightness 30 passes and one of 45
        // fails.
        QVERIFY2(qAbs(ink.lightness() - text.lightness()) < 40,
                 qPrintable(QStringLiteral("text %1, painted %2").arg(text.name(), ink.name())));
        const QColor cellBack = shot.pixelColor(QPoint(cell.right() - 1, cell.center().y()) * shot.devicePixelRatio());
        // Either colour is accepted because a grid with striped rows may paint this one in the
        // alternate base.
        QVERIFY(qAbs(cellBack.lightness() - pal.color(QPalette::Base).lightness()) < 20 ||
                qAbs(cellBack.lightness() - pal.color(QPalette::AlternateBase).lightness()) < 20);
    }
    // "system" as the desktop asks, and back to its own colours without a
    // preference.
    ApplyTheme(Theme::Light);
    // The second argument gives the desktop's preference directly, so the result does not depend
    // on the machine running the test. Starting from Light makes the turn to dark visible.
    ApplyTheme(Theme::System, true);
    Settle();
    QVERIFY(IsDarkPalette(grid->palette()));
    ApplyTheme(Theme::System, false);
    Settle();
    QVERIFY(!IsDarkPalette(grid->palette()));
    // The theme belongs to the application and not to this test's TestEnv, so it is set to a known
    // value for whatever runs next.
    ApplyTheme(Theme::Light);
}

void tst_access::desktopSettings_data()
{
    QTest::addColumn<QString>("file"); // kdeglobals or a GTK settings.ini
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // -1 no preference, 0 light, 1 dark
    QTest::newRow("KDE Breeze Dark") << "kdeglobals" << "[Colors:Window]\nBackgroundNormal=49,54,59\n" << 1;
    QTest::newRow("KDE Breeze") << "kdeglobals" << "[Colors:Window]\nBackgroundNormal=239,240,241\n" << 0;
    // A file without the colour and one whose colour cannot be read both mean no preference, which
    // is kept apart from light.
    QTest::newRow("KDE without colours") << "kdeglobals" << "[General]\nfont=Noto Sans\n" << -1;
    QTest::newRow("KDE unreadable colour") << "kdeglobals" << "[Colors:Window]\nBackgroundNormal=dark\n" << -1;
    QTest::newRow("GTK dark theme") << "settings.ini" << "[Settings]\ngtk-theme-name=Adwaita-dark\n" << 1;
    // The theme name alone would give light, as the "GTK light theme" row shows, so the separate
    // key has to win over it.
    QTest::newRow("GTK prefers dark") << "settings.ini"
                                      << "[Settings]\ngtk-theme-name=Adwaita\ngtk-application-prefer-dark-theme=1\n"
                                      << 1;
    QTest::newRow("GTK light theme") << "settings.ini" << "[Settings]\ngtk-theme-name=Adwaita\n" << 0;
    QTest::newRow("GTK other keys") << "settings.ini" << "[Settings]\ngtk-font-name=Cantarell 11\n" << -1;
}

void tst_access::desktopSettings()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(int, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    f.close();
    const std::optional<bool> dark = file == QLatin1String("kdeglobals") ? KdePrefersDark(path) : GtkPrefersDark(path);
    // The condition asks whether there is a value, not whether it is true. An optional holding
    // false gives 0, and an empty one gives -1.
    QCOMPARE(dark ? int(*dark) : -1, expected);
    // The portal's numbers are not a plain boolean: 1 is dark, 2 is light and 0 leaves the choice
    // open. These checks do not use the row's data and repeat with each row.
    QCOMPARE(PortalPrefersDark(0), std::optional<bool>());
    QCOMPARE(PortalPrefersDark(1), std::optional<bool>(true));
    QCOMPARE(PortalPrefersDark(2), std::optional<bool>(false));
}

// Creates the QApplication and runs the private slots. The moc file is included after it because a
// Q_OBJECT class declared in a .cpp needs its generated code compiled in the same place.
QTEST_MAIN(tst_access)
#include "tst_access.moc"
