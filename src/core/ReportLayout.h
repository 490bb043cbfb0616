#pragma once
// Lays a report out on pages: page header, column captions, the rows with
// long texts wrapped or cut to their column, a footer on every page and the
// row count at the end. The layout measures text through ReportMetrics, so
// the same code places text on a PDF page and on a grid of characters.
#include "core/ReportDefinition.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// What a report shows: its definition, its title, when it was printed and the
// rows, one text a column.
struct ReportContent {
    ReportDefinition definition;
    QString title;
    QDateTime printed;
    QList<QStringList> rows;
};

class ReportMetrics
{
public:
    virtual ~ReportMetrics() = default;
    virtual double width(const QString &text, bool bold) const = 0;
    virtual double lineHeight() const = 0;
};

// One character a unit, one line a unit: for rendering a report as text.
class CharacterMetrics : public ReportMetrics
{
public:
    double width(const QString &text, bool) const override { return double(text.size()); }
    double lineHeight() const override { return 1; }
};

struct PageGeometry {
    double width = 0, height = 0; // the whole page
    double margin = 0;            // on every side
    double gap = 0;               // between two columns
    double rowGap = 0;            // between two rows
};

struct LaidText {
    double x = 0, y = 0; // left edge and top of the line
    QString text;
    bool bold = false;
};

struct LaidRule {
    double x1 = 0, x2 = 0, y = 0;
};

struct LaidPage {
    QList<LaidText> texts;
    QList<LaidRule> rules;
};

struct LaidReport {
    PageGeometry page;
    double lineHeight = 1;
    QList<LaidPage> pages;
};

// The text that closes a report: the row count, or that it has no records.
QString ReportCountText(qsizetype rows);

LaidReport LayOutReport(const ReportContent &content, const ReportMetrics &metrics, const PageGeometry &page);

// A report laid out with CharacterMetrics as plain text: each page as many
// lines as it is high, pages separated by a form feed line.
QString ReportAsText(const LaidReport &report);

// Breaks a text into lines no wider than `width`; words longer than a line
// are broken between characters. Line breaks in the text are kept.
QStringList WrapText(const QString &text, double width, const ReportMetrics &metrics, bool bold = false);
// The text on one line, cut with "…" when it is wider than `width`.
QString ElideText(const QString &text, double width, const ReportMetrics &metrics, bool bold = false);
