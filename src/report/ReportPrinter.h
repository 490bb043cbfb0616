#pragma once
// The report component. A screen that prints holds one instance and sets, in
// order: the window title, the report file, the selection formula, the
// DiscardSavedData option (always true: a report shows the tables as they are
// now) and the run request (Action = 1). The caller reads nothing back.
#include "report/ReportQuery.h"

#include <QObject>
#include <QString>
#include <functional>

struct ReportRequest {
    QString WindowTitle;
    QString ReportFileName;
    QString SelectionFormula;
    bool DiscardSavedData = false;
};

class ReportPrinter : public QObject
{
    Q_OBJECT
public:
    explicit ReportPrinter(QObject *parent = nullptr) : QObject(parent) {}

    QString WindowTitle;
    QString ReportFileName;
    QString SelectionFormula;
    bool DiscardSavedData = false;

    // Setting the action to 1 produces the report and shows it in a report
    // window bearing the title. A report that cannot be made shows why.
    void setAction(int action);

    // The whole sequence for a report file in the application folder: the
    // title, the file, the formula (empty: every row), DiscardSavedData and
    // the run request.
    void Print(const QString &title, const QString &fileName, const QString &formula = QString());

    ReportRequest request() const { return {WindowTitle, ReportFileName, SelectionFormula, DiscardSavedData}; }
};

// Tests observe the requests instead of report windows being opened.
// The program's own environment for a report: its application folder and
// installed report folders, the shared connection and the program's clock.
ReportEnvironment ProgramReportEnvironment();

using ReportHook = std::function<void(const ReportRequest &)>;
void SetReportHook(ReportHook hook);

// Renders a report file (looked up in the application folder when the path
// is relative) to a PDF without a window. Returns false with the reason.
bool PrintReportToPdf(const QString &reportFile, const QString &title, const QString &formula, const QString &pdfPath,
                      QString *error);
