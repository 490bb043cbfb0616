#pragma once
// Drawing a laid-out report with a painter, and writing it as a PDF. Pages
// are laid out in units of 1/600 inch with the definition's paper, so the
// preview, the printer and the PDF show the same pages.
#include "core/ReportLayout.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>

class QPainter;

inline constexpr double ReportUnitsPerInch = 600;

QPageSize ReportPageSize(const ReportDefinition &definition);
QPageLayout::Orientation ReportOrientation(const ReportDefinition &definition);

// The font of a report, sized in layout units.
QFont ReportFont(const ReportDefinition &definition, bool bold);

// Lays a report out on its paper with its fonts.
LaidReport LayOutReportPages(const ReportContent &content);

// Draws one page in layout units (the painter scaled to its device).
void PaintReportPage(QPainter &painter, const ReportDefinition &definition, const LaidReport &report, int page);

// Writes the report as a PDF file; false with the reason when it cannot.
bool WriteReportPdf(const ReportContent &content, const LaidReport &report, const QString &pdfPath, QString *error);
