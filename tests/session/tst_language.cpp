// The program in German: every window shows its texts translated, dates on
// screen follow the locale, and what is stored is the same as in English.
#include "common/TestSupport.h"

#include "base/app/Language.h"
#include "base/app/Settings.h"
#include "base/followups/Activities.h"
#include "base/time/Clock.h"
#include "base/time/ScreenDates.h"
#include "core/frmFirstRun.h"
#include "core/Screens.h"
#include "company/frmLead.h"
#include "logs/frmLog.h"
#include "logs/frmLogViewer.h"
#include "report/ReportWindow.h"
#include "session/mdiMain.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTreeWidget>
#include <QXmlStreamReader>

class tst_language : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyWindowInGerman_data();
    void everyWindowInGerman();
    void messagesInGerman();
    void settingChoosesLanguage();
    void datesOnScreenFollowLocale();
    void storedTextsSameInGerman();
    void editAndUpdateInGerman();
};

namespace {

const QLocale German(QLocale::German, QLocale::Germany);

// Names, codes and stored values that stay as they are in any language: the
// program's and the firm's names, the account types and user levels, and the
// configured business units (data of the firm, not texts of the program).
const QStringList kAllowed{QStringLiteral("Vantora"), QStringLiteral("Kelvo System"), QStringLiteral("LEAD"),
                           QStringLiteral("PROSPECT"),  QStringLiteral("CLIENT"),      QStringLiteral("ADMINISTRATOR"),
                           QStringLiteral("ENCODER"),   QStringLiteral("MM/DD/YYYY"),  QStringLiteral("HH:MM"),
                           QStringLiteral("Windows-1252"), QStringLiteral("ISO-8859-1")};

// The words of the English texts that no German text uses: a visible text
// holding one of them is still English. Read from the translation itself, so
// that a text added later is caught as well; a few common words catch a text
// that never went through the translator.
QSet<QString> g_englishWords;

QStringList words(QString text)
{
    // Fields of formulas, options, file names and quoted keywords are no
    // words of either language.
    static const QRegularExpression notWords(
        QStringLiteral("\\{[^}]*\\}|--?[A-Za-z][\\w-]*|\\S*[_/~\\\\]\\S*|\\S+\\.[A-Za-z]\\S*|\"\\w+\""));
    text.remove(notWords);
    static const QRegularExpression word(QStringLiteral("[A-Za-z\\x{00C0}-\\x{024F}]{3,}"));
    QStringList out;
    for (auto it = word.globalMatch(text); it.hasNext();)
        out << it.next().captured().toLower();
    return out;
}

QString withoutAllowed(QString text)
{
    text.remove(QLatin1Char('&'));
    for (const QString &a : kAllowed)
        text.remove(a);
    for (const QString &unit : BusinessUnits())
        text.remove(unit);
    return text;
}

// The English words in a text, as "word" list; empty when the text is German.
QStringList englishIn(const QString &text)
{
    QStringList found;
    for (const QString &w : words(withoutAllowed(text)))
        if (g_englishWords.contains(w))
            found << w;
    return found;
}

// Every text that a window shows a user: its title, labels, buttons, group
// titles, tool tips, placeholders, list entries, menu items and grid captions.
// Data (the fields' contents, the grids' cells) is the user's and is skipped.
QStringList visibleTexts(QWidget *window)
{
    QStringList texts{window->windowTitle()};
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *w : widgets) {
        if (w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        texts << w->toolTip() << w->whatsThis();
        if (auto *label = qobject_cast<QLabel *>(w))
            texts << label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            texts << button->text();
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            texts << group->title();
        else if (auto *line = qobject_cast<QLineEdit *>(w))
            texts << line->placeholderText();
        else if (auto *combo = qobject_cast<QComboBox *>(w); combo && !combo->isEditable())
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        else if (auto *view = qobject_cast<QAbstractItemView *>(w);
                 view && view->model() && !qobject_cast<QHeaderView *>(view)) {
            auto *table = qobject_cast<QTableView *>(view);
            auto *tree = qobject_cast<QTreeView *>(view);
            for (int c = 0; c < view->model()->columnCount(); ++c)
                if (!(table && table->isColumnHidden(c)) && !(tree && tree->isColumnHidden(c)))
                    texts << view->model()->headerData(c, Qt::Horizontal).toString();
        }
        if (auto *menu = qobject_cast<QMenu *>(w))
            texts << menu->title();
        for (QAction *a : w->actions())
            texts << a->text() << a->toolTip();
    }
    texts.removeAll(QString());
    return texts;
}

// "Window: text [words]" for every text of the window still in English.
QStringList englishTexts(QWidget *window)
{
    QStringList out;
    for (const QString &t : visibleTexts(window))
        if (const QStringList found = englishIn(t); !found.isEmpty())
            out << QStringLiteral("%1: \"%2\" [%3]")
                       .arg(QString::fromLatin1(window->metaObject()->className()), t, found.join(QLatin1Char(' ')));
    return out;
}

mdiMain *signIn(TestEnv &env)
{
    return qobject_cast<mdiMain *>(env.login(QStringLiteral("ADMINISTRATOR"), QStringLiteral("admin")));
}

// The window a menu item opened: a record screen in the main window, or a
// window of its own.
QWidget *opened(mdiMain *main)
{
    if (auto *area = main->findChild<QMdiArea *>(); area && area->activeSubWindow())
        return area->activeSubWindow()->widget();
    QWidget *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != main && !qobject_cast<QMenu *>(w))
            found = w;
    return found;
}

} // namespace

void tst_language::initTestCase()
{
    QFile ts(QStringLiteral(VANTORA_TEST_DIR "/../../src/i18n/vantora_de.ts"));
    QVERIFY2(ts.open(QIODevice::ReadOnly), qPrintable(ts.fileName()));
    QSet<QString> english, german;
    QXmlStreamReader xml(&ts);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The command line's texts name its options' values in English, and
        // the report definitions' messages the words of their files.
        static const QStringList codeContexts{QStringLiteral("CommandLine"), QStringLiteral("CompanyCsvCommands"),
                                              QStringLiteral("ReportDefinition"), QStringLiteral("ReportFormula"),
                                              QStringLiteral("ReportQuery")};
        const bool commandLine = codeContexts.contains(context);
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            for (const QString &w : words(xml.readElementText()))
                english.insert(w);
        else if (xml.name() == QLatin1String("translation") && !commandLine)
            // A plural's forms are elements of their own.
            for (const QString &w : words(xml.readElementText(QXmlStreamReader::IncludeChildElements)))
                german.insert(w);
    }
    QVERIFY(!xml.hasError());
    for (const char *w : {"the", "and", "please", "with", "this", "are", "was", "not", "from", "you", "your", "cannot"})
        english.insert(QString::fromLatin1(w));
    g_englishWords = english - german;
    QVERIFY(g_englishWords.contains(QStringLiteral("company")));
}

void tst_language::init()
{
    InstallLanguage(German);
}

void tst_language::cleanup()
{
    InstallLanguage(QLocale::c());
}

void tst_language::everyWindowInGerman_data()
{
    QTest::addColumn<QString>("item");
    for (const char *item :
         {"main", "mnuLead", "mnuSales", "mnuListInfo", "mnuProspects", "mnuClients", "mnuListSale", "mnuCompany",
          "mnuContact", "mnuIndustry", "mnuFollowUps", "mnuRenewals", "mnuLog", "mnuBackup", "mnuTrash", "mnuDuplicates", "mnuImports",
          "mnuImport", "mnuUser", "mnuChangePass", "mnuDelUser", "mnuAbout", "contacts", "activities", "history",
          "viewer", "report"})
        QTest::newRow(item) << QString::fromLatin1(item);
    QTest::newRow("login") << QString();
    QTest::newRow("first run") << QStringLiteral("first run");
}

void tst_language::everyWindowInGerman()
{
    QFETCH(QString, item);
    TestEnv env;
    SetReportHook({});
    QWidget *window = nullptr;
    std::unique_ptr<frmFirstRun> first;
    if (item.isEmpty()) {
        env.login(QStringLiteral("NOBODY"), QString());
        window = FindWindow("frmProfile");
    } else if (item == QLatin1String("first run")) {
        first = std::make_unique<frmFirstRun>();
        first->show();
        window = first.get();
    } else {
        mdiMain *main = signIn(env);
        QVERIFY(main);
        if (item == QLatin1String("main")) {
            window = main;
        } else if (item == QLatin1String("contacts") || item == QLatin1String("activities") ||
                   item == QLatin1String("history")) {
            env.exec(QStringLiteral("INSERT INTO COMPANY (ID, CNAME, CACCT) VALUES ('004-0000001', 'ACME', 'LEAD')"));
            Ctl<QAction>(main, "mnuListInfo")->trigger();
            Settle();
            auto *list = opened(main);
            auto *grid = list->findChild<QTableView *>();
            QVERIFY(grid && grid->model()->rowCount() > 0);
            grid->setCurrentIndex(grid->model()->index(0, 0));
            Ctl<QAction>(list, "mnuInfo")->trigger();
            Settle();
            auto *lead = ExistingInstance<frmLead>();
            QVERIFY(lead);
            const char *button = item == QLatin1String("contacts")     ? "cmdContacts"
                                 : item == QLatin1String("activities") ? "cmdActivities"
                                                                       : "cmdHistory";
            Ctl<QPushButton>(lead, button)->click();
            Settle();
            // Each is a window of its own beside Company Information.
            window = FindWindow(item == QLatin1String("contacts")     ? "frmContacts"
                                : item == QLatin1String("activities") ? "frmActivities"
                                                                      : "frmHistory");
        } else if (item == QLatin1String("viewer")) {
            Ctl<QAction>(main, "mnuLog")->trigger();
            Settle();
            auto *log = FindScreen<frmLog>();
            QVERIFY(log);
            auto *grid = log->findChild<QAbstractItemView *>();
            QVERIFY(grid && grid->model()->rowCount() > 0);
            grid->setCurrentIndex(grid->model()->index(0, 0));
            Ctl<QPushButton>(log, "cmdView")->click();
            Settle();
            window = FindScreen<frmLogViewer>();
        } else if (item == QLatin1String("report")) {
            Ctl<QAction>(main, "mnuListInfo")->trigger();
            Settle();
            Ctl<QAction>(opened(main), "mnuPrint")->trigger();
            Settle();
            window = FindScreen<ReportWindow>();
        } else {
            if (item == QLatin1String("mnuImport")) {
                // The import asks for its file first; a file with a column
                // that matches no field fills every part of the window.
                const QString file = env.dir.filePath(QStringLiteral("k.csv"));
                QFile csv(file);
                QVERIFY(csv.open(QIODevice::WriteOnly));
                csv.write("CNAME,CTEL,XYZ\nACME,A-1,RED\n");
                csv.close();
                AnswerFileDialog(file);
            }
            Ctl<QAction>(main, qPrintable(item))->trigger();
            Settle();
            window = opened(main);
        }
    }
    QVERIFY2(window, qPrintable(item));
    const QStringList english = englishTexts(window);
    QVERIFY2(english.isEmpty(), qPrintable(QStringLiteral("still in English:\n  ") + english.join(QStringLiteral("\n  "))));
    const QStringList clashes = MenuKeyClashes(window);
    QVERIFY2(clashes.isEmpty(), qPrintable(QStringLiteral("taken by the menu bar: ") + clashes.join(QStringLiteral(", "))));
}

void tst_language::messagesInGerman()
{
    TestEnv env;
    mdiMain *main = signIn(env);
    QVERIFY(main);
    // A record saved without its name, a list with nothing chosen, and the
    // question before the program closes.
    Ctl<QAction>(main, "mnuLead")->trigger();
    Settle();
    Ctl<QPushButton>(ExistingInstance<frmLead>(), "cmdSave")->click();
    Settle();
    QCOMPARE(env.lastText(), QStringLiteral("Bitte geben Sie den Firmennamen ein."));
    env.answers = {MsgResult::No};
    Ctl<QAction>(main, "mnuExit")->trigger();
    Settle();
    QStringList english;
    for (const ShownMessage &m : env.messages)
        if (!englishIn(m.text).isEmpty() || !englishIn(m.title).isEmpty())
            english << m.title + QStringLiteral(": ") + m.text;
    QVERIFY2(env.messages.size() >= 2, qPrintable(env.texts().join(QLatin1Char('\n'))));
    QVERIFY2(english.isEmpty(), qPrintable(english.join(QLatin1Char('\n'))));
}

void tst_language::settingChoosesLanguage()
{
    // "system" and an empty value follow the locale; a code names a language.
    QCOMPARE(LanguageLocale(QStringLiteral("system")), QLocale::system());
    QCOMPARE(LanguageLocale(QString()), QLocale::system());
    QCOMPARE(LanguageLocale(QStringLiteral("de")).language(), QLocale::German);
    QCOMPARE(LanguageLocale(QStringLiteral("en")).language(), QLocale::English);

    TestEnv env;
    SetSetting(SettingKey::Language, QStringLiteral("de"));
    InstallLanguage();
    QCOMPARE(QCoreApplication::translate("RecordScreen", "Update"), QStringLiteral("Aktualisieren"));
    // Qt's own texts follow: the standard buttons.
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    SetSetting(SettingKey::Language, QStringLiteral("en"));
    InstallLanguage();
    QCOMPARE(QCoreApplication::translate("RecordScreen", "Update"), QStringLiteral("Update"));
    // A count's text takes its plural form in English too, and in the
    // locale that names no language.
    for (const QLocale &english : {QLocale(QLocale::English), QLocale::c()}) {
        InstallLanguage(english);
        const char *groups = "%n group(s) of likely duplicates.";
        QCOMPARE(QCoreApplication::translate("frmDuplicates", groups, nullptr, 1),
                 QStringLiteral("1 group of likely duplicates."));
        QCOMPARE(QCoreApplication::translate("frmDuplicates", groups, nullptr, 3),
                 QStringLiteral("3 groups of likely duplicates."));
    }
}

void tst_language::datesOnScreenFollowLocale()
{
    {
        // The clock line of the login screen.
        TestEnv env;
        SetClock(QDateTime(QDate(2004, 2, 11), QTime(14, 5, 9)));
        env.login(QStringLiteral("NOBODY"), QString());
        QWidget *login = FindWindow("frmProfile");
        QVERIFY(login);
        QCOMPARE(Ctl<QLabel>(login, "lblDate")->text(), QStringLiteral("Mittwoch, 11. Februar 2004"));
        QCOMPARE(Ctl<QLabel>(login, "lblTime")->text(), QStringLiteral("14:05:09"));
    }
    TestEnv env;

    // A client's date of agreement in the picker and in the list, stored as
    // always.
    SetClock(QDateTime(QDate(2004, 2, 11), QTime(14, 5, 9)));
    env.exec(QStringLiteral("INSERT INTO sales (ID, CNAME, LDATE) VALUES ('004-0000001', 'ACME', '2/11/04')"));
    mdiMain *main = signIn(env);
    QVERIFY(main);
    Ctl<QAction>(main, "mnuLead")->trigger();
    Settle();
    QCOMPARE(Ctl<QDateEdit>(ExistingInstance<frmLead>(), "dtpLDATE")->displayFormat(), QStringLiteral("dd.MM.yyyy"));
    Ctl<QAction>(main, "mnuListSale")->trigger();
    Settle();
    QWidget *list = FindWindow("frmLSales");
    QVERIFY(list);
    auto *grid = list->findChild<QTableView *>();
    QVERIFY(grid);
    QCOMPARE(grid->model()->index(0, 2).data().toString(), QStringLiteral("11.02.2004"));
    QCOMPARE(env.value(QStringLiteral("SELECT LDATE FROM sales")).toString(), QStringLiteral("2/11/04"));

    // The log browser's dates of the sessions, stored MM/DD/YYYY.
    Ctl<QAction>(main, "mnuLog")->trigger();
    Settle();
    auto *log = FindScreen<frmLog>();
    QVERIFY(log);
    auto *sessions = log->findChild<QTableView *>();
    QVERIFY(sessions && sessions->model()->rowCount() > 0);
    QCOMPARE(sessions->model()->index(0, 1).data().toString(), QStringLiteral("11.02.2004"));
    QCOMPARE(env.value(QStringLiteral("SELECT %1 FROM log").arg(Col(QStringLiteral("Date")))).toString(),
             QStringLiteral("02/11/2004"));

    // A due date is typed as the screen shows dates, and stored as always;
    // the program's own MM/DD/YYYY is still read.
    QCOMPARE(TypedDateHint(), QStringLiteral("TT.MM.JJJJ"));
    QCOMPARE(DueFromTypedText(QStringLiteral("12.2.2004 9:05")).value_or(QString()), QStringLiteral("2004-02-12 09:05"));
    QCOMPARE(DueFromTypedText(QStringLiteral("02/12/2004")).value_or(QString()), QStringLiteral("2004-02-12"));
    QVERIFY(!DueFromTypedText(QStringLiteral("31.02.2004")));
}

void tst_language::storedTextsSameInGerman()
{
    // The same work done through the screens in English and in German: a
    // client with a business unit of no list and a date of agreement, a list
    // opened, a sign-off. The rows read the same, keys and times aside.
    auto work = [](const QLocale &locale) {
        InstallLanguage(locale);
        TestEnv env;
        SetClock(QDateTime(QDate(2004, 2, 11), QTime(10, 0)));
        QStringList dump;
        mdiMain *main = signIn(env);
        if (!main)
            return QStringList{QStringLiteral("no main window")};
        Ctl<QAction>(main, "mnuLead")->trigger();
        Settle();
        auto *lead = ExistingInstance<frmLead>();
        Ctl<QLineEdit>(lead, "txtCNAME")->setText(QStringLiteral("ACME"));
        auto *unit = Ctl<QComboBox>(lead, "txtCTBU");
        unit->setCurrentIndex(unit->count() - 1); // "Other.."
        auto *account = Ctl<QComboBox>(lead, "txtCACCT");
        account->setCurrentIndex(account->findText(QStringLiteral("CLIENT")));
        QTest::mouseClick(Ctl<QLabel>(lead, "Label15"), Qt::LeftButton);
        Ctl<QDateEdit>(lead, "dtpLDATE")->setDate(QDate(2004, 2, 11));
        Ctl<QLineEdit>(lead, "txtCCP")->setText(QStringLiteral("1500.50"));
        Ctl<QPushButton>(lead, "cmdSave")->click();
        Settle();
        if (env.value(QStringLiteral("SELECT COUNT(*) FROM COMPANY")).toInt() != 1)
            return env.texts();
        Ctl<QAction>(main, "mnuProspects")->trigger();
        Settle();
        for (const QSqlRecord &r : env.rows(QStringLiteral("SELECT * FROM COMPANY ORDER BY CNAME"))) {
            QStringList row;
            for (int c = 0; c < r.count(); ++c)
                if (r.fieldName(c).compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
                    row << r.fieldName(c) + QLatin1Char('=') + r.value(c).toString();
            dump << row.join(QLatin1Char('|'));
        }
        for (const QSqlRecord &r :
             env.rows(QStringLiteral("SELECT %1, %2, module, REMARKS FROM log")
                          .arg(Col(QStringLiteral("Date")), Col(QStringLiteral("Level")))))
            dump << r.value(0).toString() + QLatin1Char('|') + r.value(1).toString() + QLatin1Char('|') +
                        r.value(2).toString() + QLatin1Char('|') + r.value(3).toString();
        return dump;
    };
    const QStringList english = work(QLocale::c());
    const QStringList german = work(German);
    QCOMPARE(german, english);
    QVERIFY2(english.join(QLatin1Char('\n')).contains(QLatin1String("CTBU=Other..")), qPrintable(english.join(QLatin1Char('\n'))));
    QVERIFY(english.join(QLatin1Char('\n')).contains(QLatin1String("LDATE=2/11/04")));
    QVERIFY(english.join(QLatin1Char('\n')).contains(QLatin1String("CACCT=CLIENT")));
}

void tst_language::editAndUpdateInGerman()
{
    // A stored company shown, Edit ("Bearbeiten"), a change and Update
    // ("Aktualisieren"): the buttons act by what they do, not by their
    // captions.
    TestEnv env;
    mdiMain *main = signIn(env);
    QVERIFY(main);
    Ctl<QAction>(main, "mnuLead")->trigger();
    Settle();
    auto *lead = ExistingInstance<frmLead>();
    Ctl<QLineEdit>(lead, "txtCNAME")->setText(QStringLiteral("ACME"));
    Ctl<QPushButton>(lead, "cmdSave")->click();
    Settle();
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM COMPANY")).toInt(), 1);
    QVERIFY(lead->VIEWDATA(QStringLiteral("CNAME"), QStringLiteral("ACME")));
    for (const char *button : {"cmdContacts", "cmdActivities", "cmdHistory"})
        QVERIFY2(Ctl<QPushButton>(lead, button)->isEnabled(), button);
    QVERIFY(!Ctl<QLineEdit>(lead, "txtCIND")->isEnabled() || Ctl<QLineEdit>(lead, "txtCIND")->isReadOnly());
    Ctl<QPushButton>(lead, "cmdSave")->click();
    Settle();
    Ctl<QLineEdit>(lead, "txtCIND")->setText(QStringLiteral("WIDGETS"));
    Ctl<QPushButton>(lead, "cmdSave")->click();
    Settle();
    QCOMPARE(env.value(QStringLiteral("SELECT COUNT(*) FROM COMPANY")).toInt(), 1);
    QCOMPARE(env.value(QStringLiteral("SELECT CIND FROM COMPANY")).toString(), QStringLiteral("WIDGETS"));
}

QTEST_MAIN(tst_language)
#include "tst_language.moc"
