#include "report/ReportPrinter.h"

#include "base/time/Clock.h"
#include "base/app/Paths.h"
#include "base/app/Settings.h"
#include "base/db/Sql.h"
#include "core/Messages.h"
#include "core/Screens.h"
#include "report/ReportQuery.h"
#include "report/ReportRender.h"
#include "report/ReportWindow.h"

#include <QApplication>

namespace {
ReportHook g_hook;
}

ReportEnvironment ProgramReportEnvironment()
{
    return {AppFolder(), InstalledReportFolders(), [] { return DbConnection(); }, [] { return Now(); }};
}

void SetReportHook(ReportHook hook)
{
    g_hook = std::move(hook);
}

// The report always reads the tables as they are now (a report file holds no
// saved rows), which is what DiscardSavedData asks for; the option is kept
// for the callers that set it.
void ReportPrinter::Print(const QString &title, const QString &fileName, const QString &formula)
{
    WindowTitle = title;
    ReportFileName = AppFolder() + QStringLiteral("/") + fileName;
    SelectionFormula = formula;
    DiscardSavedData = true;
    setAction(1);
}

void ReportPrinter::setAction(int action)
{
    if (action != 1)
        return;
    if (g_hook) {
        g_hook(request());
        return;
    }
    ReportContent content;
    ReportStatement statement;
    ReportPlan plan;
    QString error;
    if (!PrepareReport(ProgramReportEnvironment(), ReportFileName, WindowTitle, SelectionFormula, &content, &statement,
                       &error)) {
        ShowMessage(error, MsgIcon::Exclamation);
        return;
    }
    auto rows = std::make_unique<SqlReportRows>(ProgramReportEnvironment(), statement);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool planned = PlanReportPages(content, *rows, &plan, &error);
    QApplication::restoreOverrideCursor();
    if (!planned) {
        ShowMessage(error, MsgIcon::Exclamation);
        return;
    }
    auto *window = new ReportWindow(std::move(content), std::move(rows), std::move(plan));
    if (!WindowTitle.isEmpty())
        window->setWindowTitle(WindowTitle);
    ShowInFront(window);
}

bool PrintReportToPdf(const QString &reportFile, const QString &title, const QString &formula, const QString &pdfPath,
                      QString *error)
{
    ReportContent content;
    ReportStatement statement;
    if (!PrepareReport(ProgramReportEnvironment(), reportFile, title, formula, &content, &statement, error))
        return false;
    // The statement runs once: the rows it gave the count of the pages are
    // read again from a file of their own to lay the pages out.
    SqlReportRows statementRows(ProgramReportEnvironment(), statement);
    SpooledReportRows rows(statementRows);
    ReportPlan plan;
    if (!PlanReportPages(content, rows, &plan, error))
        return false;
    return WriteReportPdf(content, rows, plan, pdfPath, error);
}
