#pragma once
// Drawing a laid-out report with a painter, and writing it as a PDF. Pages
// are laid out in units of 1/600 inch with the definition's paper, so the
// preview, the printer and the PDF show the same pages.
#include "report/ReportLayout.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>

#include <functional>
#include <memory>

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

// Draws laid-out pages, one after the other, on a thread of its own.
class ReportPageDrawer
{
public:
    virtual ~ReportPageDrawer() = default;
    virtual void draw(const LaidPage &page) = 0;
    // After the last page.
    virtual void finish() {}
};

// Lays out every page of a plan on this thread and hands each, in order, to
// a drawer made on a second thread, which draws it meanwhile; at most a few
// pages wait between the two, so memory stays flat over any number of rows.
// `laid` tells whether every page was laid out (else `error` says why).
void DrawReportPagesAside(const ReportContent &content, ReportRows &rows, const ReportPlan &plan,
                          const std::function<std::unique_ptr<ReportPageDrawer>()> &makeDrawer, bool *laid,
                          QString *error);

// Where a line's text has its baseline, below the line's top.
double ReportBaseline(const ReportDefinition &definition, const ReportPlan &plan);

// Writes the report as a PDF file, one page after the other, none held
// longer than it takes to draw it; false with the reason when it cannot.
bool WriteReportPdf(const ReportContent &content, ReportRows &rows, const ReportPlan &plan, const QString &pdfPath,
                    QString *error);
