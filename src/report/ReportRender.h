#pragma once
// Drawing a laid-out report with a painter, and writing it as a PDF. Pages
// are laid out in units of 1/600 inch with the definition's paper, so the
// preview, the printer and the PDF show the same pages.
#include "report/ReportLayout.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>

class QPainter;

inline constexpr double ReportUnitsPerInch = 600;

QPageSize ReportPageSize(const ReportDefinition &definition);
QPageLayout::Orientation ReportOrientation(const ReportDefinition &definition);

// The font of a report, sized in layout units.
QFont ReportFont(const ReportDefinition &definition, bool bold);

// The first pass over a report's rows, on its paper with its fonts.
bool PlanReportPages(const ReportContent &content, ReportRows &rows, ReportPlan *plan, QString *error);

// The second pass: lays out the pages from `first` to `last`, handing each on
// as soon as it is done.
bool LayOutReportPages(const ReportContent &content, ReportRows &rows, const ReportPlan &plan, int first, int last,
                       const ReportPageSink &take, QString *error);

// Draws one page in layout units (the painter scaled to its device).
void PaintReportPage(QPainter &painter, const ReportDefinition &definition, const ReportPlan &plan,
                     const LaidPage &page);

// Writes the report as a PDF file, one page after the other, none held
// longer than it takes to draw it; false with the reason when it cannot.
bool WriteReportPdf(const ReportContent &content, ReportRows &rows, const ReportPlan &plan, const QString &pdfPath,
                    QString *error);
