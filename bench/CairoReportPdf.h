#pragma once
// The report's pages written with cairo's PDF surface, as the program wrote
// them before its own PDF writer, so that the report benchmark compares the
// two (and the toolkit's writer) on the same pages in the same run.
#include "report/ReportLayout.h"

#include <QString>

bool WriteReportPdfWithCairo(const ReportContent &content, ReportRows &rows, const ReportPlan &plan,
                             const QString &pdfPath, QString *error);
