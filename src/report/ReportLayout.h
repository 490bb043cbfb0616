#pragma once
// Lays a report out on pages: page header, column captions, the rows with
// long texts wrapped or cut to their column, a footer on every page and the
// row count at the end. The layout measures text through ReportMetrics, so
// the same code places text on a PDF page and on a grid of characters.
#include "report/ReportDefinition.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// What a report shows besides its rows: its definition, its title and when
// it was printed.
struct ReportContent {
    ReportDefinition definition;
    QString title;
    QDateTime printed;
};

// The rows of a report, one text a column, read in order; reading can start
// again at any row, so that a page is laid out without the rows before it.
class ReportRows
{
public:
    virtual ~ReportRows() = default;
    // Goes to the row `first` (from 0): the next row read is that one.
    virtual bool seek(qint64 first, QString *error) = 0;
    // The next row; false at the end, or when reading fails (see error()).
    virtual bool next(QStringList *row) = 0;
    // Why the last read failed; empty when it came to the end.
    virtual QString error() const { return {}; }
};

// Rows held in memory.
class ReportRowList : public ReportRows
{
public:
    ReportRowList() = default;
    explicit ReportRowList(QList<QStringList> rows) : m_rows(std::move(rows)) {}
    bool seek(qint64 first, QString *) override
    {
        m_next = first;
        return true;
    }
    bool next(QStringList *row) override
    {
        if (m_next >= m_rows.size())
            return false;
        *row = m_rows.at(m_next++);
        return true;
    }

private:
    QList<QStringList> m_rows;
    qint64 m_next = 0;
};

// The rows of another ReportRows, kept in a temporary file as they are read
// from the first: once they have been read to the end, reading them again,
// from any row, comes from the file and not from the source. For a report
// read twice (once to count its pages, once to lay them out) on the
// statement's cost once. Where no file can be written, every read goes to
// the source.
class SpooledReportRows : public ReportRows
{
public:
    explicit SpooledReportRows(ReportRows &source);
    ~SpooledReportRows() override;
    SpooledReportRows(const SpooledReportRows &) = delete;
    SpooledReportRows &operator=(const SpooledReportRows &) = delete;
    bool seek(qint64 first, QString *error) override;
    bool next(QStringList *row) override;
    QString error() const override;

private:
    struct Spool;
    ReportRows &m_source;
    std::unique_ptr<Spool> m_spool;
};

class ReportMetrics
{
public:
    virtual ~ReportMetrics() = default;
    virtual double width(const QString &text, bool bold) const = 0;
    virtual double lineHeight() const = 0;
    // Each character's advance, in order, where the width of the text and of
    // every part of it is their sum, added from the part's first character
    // (true for most texts); false where a text must be measured whole.
    virtual bool advances(const QString &text, bool bold, std::vector<double> *out) const
    {
        Q_UNUSED(text);
        Q_UNUSED(bold);
        Q_UNUSED(out);
        return false;
    }
};

// One character a unit, one line a unit: for rendering a report as text.
class CharacterMetrics : public ReportMetrics
{
public:
    double width(const QString &text, bool) const override { return double(text.size()); }
    double lineHeight() const override { return 1; }
    bool advances(const QString &text, bool, std::vector<double> *out) const override
    {
        out->assign(size_t(text.size()), 1.0);
        return true;
    }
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

// Where a page starts: its first row (the rows' count for the lines that
// close the report) and the first line of that row on the page, when the row
// began on the page before.
struct ReportPageStart {
    qint64 row = 0;
    int line = 0;
};

// The pages of a report, found by a first pass over its rows: how many there
// are and where each starts, so that "Page N of M" is known on every page and
// any page can be laid out alone.
struct ReportPlan {
    PageGeometry page;
    double lineHeight = 1;
    qint64 rows = 0;
    QList<ReportPageStart> starts; // one a page
    int pageCount() const { return int(starts.size()); }
};

// A report laid out whole, every page held.
struct LaidReport {
    PageGeometry page;
    double lineHeight = 1;
    QList<LaidPage> pages;
};

// The text that closes a report: the row count, or that it has no records.
QString ReportCountText(qsizetype rows);

// The first pass: reads every row once, measuring only what decides a row's
// height, and finds where each page starts.
bool PlanReport(const ReportContent &content, ReportRows &rows, const ReportMetrics &metrics, const PageGeometry &page,
                ReportPlan *plan, QString *error);

// The second pass: lays out the pages from `first` to `last` of a plan, in
// order, and hands each to `take` as soon as it is done; the rows are read
// from the first page's start.
using ReportPageSink = std::function<void(int page, const LaidPage &laid)>;
bool LayOutPlannedPages(const ReportContent &content, ReportRows &rows, const ReportMetrics &metrics,
                        const ReportPlan &plan, int first, int last, const ReportPageSink &take, QString *error);

// Both passes, every page kept: for small reports and for rendering as text.
LaidReport LayOutReport(const ReportContent &content, ReportRows &rows, const ReportMetrics &metrics,
                        const PageGeometry &page);

// A report laid out with CharacterMetrics as plain text: each page as many
// lines as it is high, pages separated by a form feed line.
QString ReportAsText(const LaidReport &report);

// Breaks a text into lines no wider than `width`; words longer than a line
// are broken between characters. Line breaks in the text are kept.
QStringList WrapText(const QString &text, double width, const ReportMetrics &metrics, bool bold = false);
// The text on one line, cut with "…" when it is wider than `width`.
QString ElideText(const QString &text, double width, const ReportMetrics &metrics, bool bold = false);
