/*
 * Turns the program's arguments into a CommandLine value: one action with its values, or an error
 * with a message and an exit code. Nothing is carried out here; files and lists are only named in
 * the result. The arguments first lose the options meant for Qt, are then parsed against the
 * program's own options, and a fixed order of tests picks the action. The test for a window system
 * stands apart from this and needs the arguments as they were given, because the stripped list no
 * longer holds -platform.
 */
#include "base/app/CommandLine.h"
#include <QCoreApplication>

// The texts are translated as the options are added, so a parser keeps the language that was
// installed at that moment. A help text in another language needs a new parser filled after its
// translator is installed.
void AddCommandLineOptions(QCommandLineParser &p)
{
    p.setApplicationDescription(
        QCoreApplication::translate("CommandLine", "Vantora keeps a sales team's companies, prospects, clients and sales records."));
    p.addHelpOption();
    p.addVersionOption();
    // The third text names a value, and its presence is what makes the option take one. An option
    // without it, such as --create-database, is a plain flag, and a word after it is not read as
    // its value.
    p.addOption({QStringLiteral("app-dir"),
                 QCoreApplication::translate("CommandLine", "The folder of the database, vantora.ini and the reports (default: VANTORA_APP_DIR, "
                                "else the program's folder when it holds Pardo.mdb or vantora.ini, "
                                "else ~/.local/share/vantora)."),
                 QStringLiteral("DIR")});
    p.addOption(
        {QStringLiteral("create-database"), QCoreApplication::translate("CommandLine", "Create a new database without a window and exit.")});
    p.addOption(
        {QStringLiteral("admin-password-file"),
         QCoreApplication::translate("CommandLine", "With --create-database: the file holding the password of ADMINISTRATOR (- reads standard input)."),
         QStringLiteral("FILE")});
    p.addOption({QStringLiteral("print-report"),
                 QCoreApplication::translate("CommandLine", "Render a report file to PDF without a window and exit."), QStringLiteral("FILE")});
    p.addOption(
        {QStringLiteral("title"), QCoreApplication::translate("CommandLine", "With --print-report: the report's title."), QStringLiteral("TEXT")});
    p.addOption({QStringLiteral("formula"), QCoreApplication::translate("CommandLine", "With --print-report: the selection formula."),
                 QStringLiteral("TEXT")});
    p.addOption(
        {QStringLiteral("pdf"), QCoreApplication::translate("CommandLine", "With --print-report: the PDF file to write."), QStringLiteral("OUT")});
    p.addOption({QStringLiteral("export"),
                 QCoreApplication::translate("CommandLine", "Write a list (companies, prospects, clients, sales or activities) to CSV or Excel and exit."),
                 QStringLiteral("LIST")});
    p.addOption(
        {QStringLiteral("csv"), QCoreApplication::translate("CommandLine", "With --export: the CSV file to write."), QStringLiteral("OUT")});
    p.addOption({QStringLiteral("xlsx"),
                 QCoreApplication::translate("CommandLine", "With --export: the Excel file (.xlsx) to write, every cell as text."),
                 QStringLiteral("OUT")});
    p.addOption({QStringLiteral("import-companies"),
                 QCoreApplication::translate("CommandLine", "Import companies from a CSV file, all or none, and exit."), QStringLiteral("FILE")});
    p.addOption({QStringLiteral("skip-duplicates"),
                 QCoreApplication::translate("CommandLine", "With --import-companies: skip rows of names already stored or named twice.")});
    p.addOption({QStringLiteral("encoding"),
                 QCoreApplication::translate("CommandLine", "With --import-companies: the character set of a file without a byte order mark "
                                "(UTF-8, the default; Windows-1252, ISO-8859-1, UTF-16LE, UTF-16BE, UTF-32LE, "
                                "UTF-32BE)."),
                 QStringLiteral("NAME")});
    p.addOption({QStringLiteral("match"),
                 QStringLiteral("With --import-companies: find the stored company each row stands for by its ID "
                                "(id), the file's column \"ID\" or \"Company ID\", or as the same company "
                                "(same-company: the same normalised name, telephone or domain)."),
                 QStringLiteral("KEY")});
    p.addOption({QStringLiteral("on-match"),
                 QStringLiteral("With --match: what a row that matches a stored company does: update (its non-empty "
                                "fields are written over the company's), skip, or add (a company of its own)."),
                 QStringLiteral("WHAT")});
    p.addOption({QStringLiteral("undo-import"),
                 QCoreApplication::translate("CommandLine", "Move the companies of an import to the trash, keeping those changed since, and exit."),
                 QStringLiteral("KEY")});
}

// Drops Qt's own options, which QCommandLineParser would refuse as unknown, and keeps the order of
// the rest. For example vantora -style fusion --export sales becomes vantora --export sales.
QStringList WithoutToolkitOptions(const QStringList &arguments)
{
    // The toolkit reads these itself. (Its -title is left out: --title is ours.)
    static const QStringList toolkitWithValue{"-platform", "-platformpluginpath", "-platformtheme", "-plugin",
                                              "-display",  "-geometry",           "-style",         "-stylesheet",
                                              "-session",  "-qwindowgeometry",    "-qwindowicon",   "-qwindowtitle",
                                              "-name",     "-qmljsdebugger"};
    static const QStringList toolkitFlags{"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};
    QStringList own;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // The first entry is the program's name, which the parser skips without reading. It is
        // kept whatever it looks like, or the first real argument would be skipped in its place.
        if (i == 0) {
            own << arg;
            continue;
        }
        // Qt takes its options with one dash or two, while the lists above hold the form with one:
        // --style is looked up as -style. The argument itself is passed on unchanged if it is
        // kept.
        const QString bare = arg.startsWith(QLatin1String("--")) ? arg.mid(1) : arg;
        if (toolkitWithValue.contains(bare)) {
            // The value goes with its option, or it would stay behind as a stray word. When the
            // option is the last argument, this step just ends the loop.
            ++i;
            continue;
        }
        // In the form -style=fusion the value is part of the same argument, so only this one is
        // dropped and the next is still examined.
        if (toolkitFlags.contains(bare) || toolkitWithValue.contains(bare.section(QLatin1Char('='), 0, 0)))
            continue;
        own << arg;
    }
    return own;
}

// When several actions are given, the order of the tests below decides, not the order typed:
// --print-report with --export gives Export, and a missing --pdf is then not reported. Exit code 2
// means that an option lacks the one it needs; the other refusals give 1.
CommandLine ParseCommandLine(const QStringList &arguments)
{
    QCommandLineParser p;
    AddCommandLineOptions(p);
    CommandLine c;
    // Changes c itself and returns a copy. Values read before the refusal, such as appDir, stay in
    // the result, and an action already set is replaced by Error.
    auto refuse = [&c](const QString &why, int code) {
        c.action = CommandLine::Action::Error;
        c.error = why;
        c.exitCode = code;
        return c;
    };
    // parse() is used rather than process(), which would print its message and end the program
    // itself. An empty list gets a program name, because the parser expects at least that entry.
    if (!p.parse(arguments.isEmpty() ? QStringList{QStringLiteral("vantora")} : WithoutToolkitOptions(arguments)))
        return refuse(p.errorText(), 1);
    // Read first: the settings there choose the language of the help.
    if (p.isSet(QStringLiteral("app-dir")))
        c.appDir = p.value(QStringLiteral("app-dir"));
    // Stands before the actions, so --create-database --help shows the help instead of complaining
    // about the missing password file. With both --version and --help, the version wins.
    if (p.isSet(QStringLiteral("version")) || p.isSet(QStringLiteral("help")) || p.isSet(QStringLiteral("help-all"))) {
        c.action = p.isSet(QStringLiteral("version")) ? CommandLine::Action::Version : CommandLine::Action::Help;
        return c;
    }
    if (p.isSet(QStringLiteral("create-database"))) {
        if (!p.isSet(QStringLiteral("admin-password-file")))
            return refuse(QCoreApplication::translate("CommandLine", "--create-database needs --admin-password-file FILE"), 2);
        c.action = CommandLine::Action::CreateDatabase;
        c.adminPasswordFile = p.value(QStringLiteral("admin-password-file"));
        return c;
    }
    if (p.isSet(QStringLiteral("export"))) {
        c.action = CommandLine::Action::Export;
        c.exportList = p.value(QStringLiteral("export"));
        c.csv = p.value(QStringLiteral("csv"));
        c.xlsx = p.value(QStringLiteral("xlsx"));
        // An option not given leaves its value empty, so an accepted export has at most one of csv
        // and xlsx filled.
        if (p.isSet(QStringLiteral("csv")) && p.isSet(QStringLiteral("xlsx")))
            return refuse(QCoreApplication::translate("CommandLine", "--export writes one file: --csv OUT or --xlsx OUT, not both"), 1);
        return c;
    }
    if (p.isSet(QStringLiteral("import-companies"))) {
        c.action = CommandLine::Action::ImportCompanies;
        c.importFile = p.value(QStringLiteral("import-companies"));
        c.skipDuplicates = p.isSet(QStringLiteral("skip-duplicates"));
        c.encoding = p.value(QStringLiteral("encoding"));
        c.match = p.value(QStringLiteral("match"));
        c.onMatch = p.value(QStringLiteral("on-match"));
        // Tested only when the option is given, since the empty value of an absent one would be
        // refused too. The comparison is exact: ID in capitals is refused.
        if (p.isSet(QStringLiteral("match")) && c.match != QLatin1String("id") &&
            c.match != QLatin1String("same-company"))
            return refuse(QStringLiteral("--match takes id or same-company, not %1").arg(c.match), 1);
        if (p.isSet(QStringLiteral("on-match")) && c.onMatch != QLatin1String("update") &&
            c.onMatch != QLatin1String("skip") && c.onMatch != QLatin1String("add"))
            return refuse(QStringLiteral("--on-match takes update, skip or add, not %1").arg(c.onMatch), 1);
        // The two options go together: both or neither pass, and one alone is refused with the
        // name of its missing partner. A wrong value is reported first, so --match foo alone gives
        // code 1, not 2.
        if (p.isSet(QStringLiteral("match")) != p.isSet(QStringLiteral("on-match")))
            return refuse(p.isSet(QStringLiteral("match")) ? QStringLiteral("--match needs --on-match update|skip|add")
                                                          : QStringLiteral("--on-match needs --match id|same-company"),
                          2);
        return c;
    }
    if (p.isSet(QStringLiteral("undo-import"))) {
        c.action = CommandLine::Action::UndoImport;
        c.importKey = p.value(QStringLiteral("undo-import"));
        return c;
    }
    if (p.isSet(QStringLiteral("print-report"))) {
        if (!p.isSet(QStringLiteral("pdf")))
            return refuse(QCoreApplication::translate("CommandLine", "--print-report needs --pdf OUT"), 2);
        c.action = CommandLine::Action::PrintReport;
        c.reportFile = p.value(QStringLiteral("print-report"));
        c.title = p.value(QStringLiteral("title"));
        c.formula = p.value(QStringLiteral("formula"));
        c.pdf = p.value(QStringLiteral("pdf"));
    }
    // Without any action option, the action is still the one a new CommandLine starts with, and
    // only appDir may have been set.
    return c;
}

bool WindowSystemAvailable(const QStringList &arguments)
{
    // A variable that is set but empty counts as absent. One that is filled shows only that a
    // window system is named, not that it can be reached.
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(variable))
            return true;
    // Whole words or the form with = are compared, so -platformtheme and -platformpluginpath,
    // which begin the same way, do not count as a choice of platform.
    for (const QString &arg : arguments)
        if (arg == QLatin1String("-platform") || arg == QLatin1String("--platform") ||
            arg.startsWith(QLatin1String("-platform=")) || arg.startsWith(QLatin1String("--platform=")))
            return true;
    return false;
}

// The text is looked up at each call, so it comes in the language installed by then.
QString NoWindowSystemMessage()
{
    return QCoreApplication::translate("CommandLine", "vantora: the program's windows need a graphical session, and none was found (neither DISPLAY nor "
        "WAYLAND_DISPLAY is set). Without one these work: --create-database, --print-report, --export, "
        "--import-companies, --help and --version.");
}
