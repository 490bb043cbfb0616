/*
 * Routes a report's start to one process-wide hook, or to a message while none is set.
 */
#include "core/ReportPrinter.h"

#include "core/Messages.h"

namespace {
ReportHook g_hook;
}

void SetReportHook(ReportHook hook)
{
    // A later hook replaces the earlier one; an empty one brings the message back.
    g_hook = std::move(hook);
}

void ReportPrinter::setAction(int action)
{
    if (action != 1)
        return;
    if (g_hook) {
        g_hook(request());
        return;
    }
    ShowMessage(QStringLiteral("Reports are not available yet."), MsgIcon::Information);
}

bool PrintReportToPdf(const QString &, const QString &, const QString &, const QString &, QString *error)
{
    *error = QStringLiteral("Reports are not available yet.");
    return false;
}
