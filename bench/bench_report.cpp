// A report of 10,000 companies rendered to PDF: the time to read the rows,
// lay out the pages and write the file.
#include "BenchData.h"

#include "core/ReportPrinter.h"
#include "core/ReportQuery.h"
#include "core/ReportRender.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const int companies = 10000;

    BenchDatabase db;
    db.addCompanies(companies);
    const QString pdf = QDir(db.dir.path()).filePath(QStringLiteral("company.pdf"));

    const double start = ElapsedMs();
    ReportContent content;
    ReportStatement statement;
    QString error;
    if (!PrepareReport(QStringLiteral("company.rpt"), QStringLiteral("All Company"), QString(), &content, &statement,
                       &error)) {
        out << "report failed: " << error << "\n";
        return 1;
    }
    SqlReportRows rows(statement);
    ReportPlan plan;
    if (!PlanReportPages(content, rows, &plan, &error)) {
        out << "report failed: " << error << "\n";
        return 1;
    }
    const double planned = ElapsedMs();
    if (!WriteReportPdf(content, rows, plan, pdf, &error)) {
        out << "report failed: " << error << "\n";
        return 1;
    }
    const double written = ElapsedMs();
    out << "company.rpt, " << plan.rows << " companies, " << plan.pageCount() << " pages, "
        << QFileInfo(pdf).size() / 1024 << " KiB\n"
        << "  plan pages " << qRound(planned - start) << " ms\n"
        << "  write PDF  " << qRound(written - planned) << " ms\n"
        << "  total      " << qRound(written - start) << " ms\n";

    // The same through the entry point scripts use, with a selection.
    const double again = ElapsedMs();
    if (!PrintReportToPdf(QStringLiteral("prospects.rpt"), QStringLiteral("Company Prospects"),
                          QStringLiteral("{company.cacct} = 'PROSPECT'"), pdf, &error)) {
        out << "report failed: " << error << "\n";
        return 1;
    }
    out << "prospects.rpt through PrintReportToPdf: " << qRound(ElapsedMs() - again) << " ms\n";
    return 0;
}
