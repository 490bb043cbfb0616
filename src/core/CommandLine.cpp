/*
 * Declares the program's options and turns an argument list into a CommandLine value. Nothing is
 * printed and the program is not ended here: the outcome, errors included, is in action, error and
 * exitCode. Checks run in a fixed order, so the first match decides: parse errors, version or
 * help, database creation, report printing.
 */
#include "core/CommandLine.h"

void AddCommandLineOptions(QCommandLineParser &p)
{
    p.setApplicationDescription(
        QStringLiteral("Vantora keeps a sales team's companies, prospects, clients and sales records."));
    p.addHelpOption();
    p.addVersionOption();
    p.addOption(
        {QStringLiteral("app-dir"),
         QStringLiteral("The folder of the database, vantora.ini and the reports (default: the program's folder, "
                        "or VANTORA_APP_DIR)."),
         QStringLiteral("DIR")});
    p.addOption(
        {QStringLiteral("create-database"), QStringLiteral("Create a new database without a window and exit.")});
    p.addOption(
        {QStringLiteral("admin-password-file"),
         QStringLiteral(
             "With --create-database: the file holding the password of ADMINISTRATOR (- reads standard input)."),
         QStringLiteral("FILE")});
    p.addOption({QStringLiteral("print-report"),
                 QStringLiteral("Render a report file to PDF without a window and exit."), QStringLiteral("FILE")});
    p.addOption(
        {QStringLiteral("title"), QStringLiteral("With --print-report: the report's title."), QStringLiteral("TEXT")});
    p.addOption({QStringLiteral("formula"), QStringLiteral("With --print-report: the selection formula."),
                 QStringLiteral("TEXT")});
    p.addOption(
        {QStringLiteral("pdf"), QStringLiteral("With --print-report: the PDF file to write."), QStringLiteral("OUT")});
}

CommandLine ParseCommandLine(const QStringList &arguments)
{
    QCommandLineParser p;
    AddCommandLineOptions(p);
    CommandLine c;
    // Returns a copy of c, so values read earlier stay in it: "--app-dir X --create-database"
    // alone gives Error with code 2 and appDir still X.
    auto refuse = [&c](const QString &why, int code) {
        c.action = CommandLine::Action::Error;
        c.error = why;
        c.exitCode = code;
        return c;
    };
    // parse() takes the first entry as the program's name, so an empty list gets one. Unlike
    // process(), it reports errors without exiting.
    if (!p.parse(arguments.isEmpty() ? QStringList{QStringLiteral("vantora")} : arguments))
        return refuse(p.errorText(), 1);
    // Tested before the commands, so "--print-report F --help" gives help and not the complaint
    // about --pdf. With both set, version wins.
    if (p.isSet(QStringLiteral("version")) || p.isSet(QStringLiteral("help")) || p.isSet(QStringLiteral("help-all"))) {
        c.action = p.isSet(QStringLiteral("version")) ? CommandLine::Action::Version : CommandLine::Action::Help;
        return c;
    }
    if (p.isSet(QStringLiteral("app-dir")))
        c.appDir = p.value(QStringLiteral("app-dir"));
    // When both commands are given, this one wins and --print-report is ignored.
    if (p.isSet(QStringLiteral("create-database"))) {
        if (!p.isSet(QStringLiteral("admin-password-file")))
            return refuse(QStringLiteral("--create-database needs --admin-password-file FILE"), 2);
        c.action = CommandLine::Action::CreateDatabase;
        c.adminPasswordFile = p.value(QStringLiteral("admin-password-file"));
        return c;
    }
    if (p.isSet(QStringLiteral("print-report"))) {
        if (!p.isSet(QStringLiteral("pdf")))
            return refuse(QStringLiteral("--print-report needs --pdf OUT"), 2);
        c.action = CommandLine::Action::PrintReport;
        c.reportFile = p.value(QStringLiteral("print-report"));
        // Left out, title and formula come back as empty strings.
        c.title = p.value(QStringLiteral("title"));
        c.formula = p.value(QStringLiteral("formula"));
        c.pdf = p.value(QStringLiteral("pdf"));
    }
    return c;
}
