#pragma once
// The report window: the pages of a report as they print, with Print
// (through the print dialog) and Save PDF.
#include "report/ReportLayout.h"

#include <QMap>
#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class ReportWindow;
}

// The pages one below the other, drawn at the zoom asked for, from where
// the report window's scroll bars stand.
class ReportPageView : public QWidget
{
    Q_OBJECT
public:
    // `page` gives a laid-out page by its number, from 0.
    using PageSource = std::function<const LaidPage *(int page)>;
    ReportPageView(const ReportContent &content, const ReportPlan &plan, PageSource page, QWidget *parent = nullptr);
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    // Where the view stands in the pages laid one below the other, and how
    // large they are together.
    void setOffset(QPoint offset);
    QSize contentSize() const;
    // The page shown at a height of the view, from 0.
    int pageAt(int y) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSizeF pageSize() const;
    const ReportContent &m_content;
    const ReportPlan &m_plan;
    PageSource m_page;
    double m_zoom = 1;
    QPoint m_offset;
};

class ReportWindow : public QWidget
{
    Q_OBJECT
public:
    // A report whose pages were planned over its rows; pages are laid out
    // from the rows again as they are shown, a few at a time.
    ReportWindow(ReportContent content, std::unique_ptr<ReportRows> rows, ReportPlan plan, QWidget *parent = nullptr);
    ~ReportWindow() override;
    ReportPageView *pages() const { return m_view; }
    const ReportContent &content() const { return m_content; }
    const ReportPlan &plan() const { return m_plan; }
    int pageCount() const { return m_plan.pageCount(); }
    // A page laid out, or nullptr when its rows cannot be read.
    const LaidPage *page(int page);

    // Writes the report to a PDF file; a failure shows its reason.
    bool SavePdf(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Ui::ReportWindow *ui;
    void updateScrollRanges();
    void cmdPrint_Click();
    void cmdSavePdf_Click();
    void cboZoom_Change(int index);
    void updatePageLabel();

    ReportContent m_content;
    std::unique_ptr<ReportRows> m_rows;
    ReportPlan m_plan;
    QMap<int, LaidPage> m_pages; // the pages laid out lately
    QList<int> m_used;           // their numbers, the last used last
    ReportPageView *m_view = nullptr;
};
