#pragma once
// The report window: the pages of a report as they print, with Print
// (through the print dialog) and Save PDF.
#include "core/ReportLayout.h"

#include <QWidget>

namespace Ui {
class ReportWindow;
}

// The pages one below the other, drawn at the zoom asked for.
class ReportPageView : public QWidget
{
    Q_OBJECT
public:
    explicit ReportPageView(const ReportContent &content, const LaidReport &report, QWidget *parent = nullptr);
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }
    // The page shown at a height of the view, from 0.
    int pageAt(int y) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSizeF pageSize() const;
    const ReportContent &m_content;
    const LaidReport &m_report;
    double m_zoom = 1;
};

class ReportWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ReportWindow(ReportContent content, QWidget *parent = nullptr);
    ~ReportWindow() override;

    Ui::ReportWindow *ui;
    ReportPageView *pages() const { return m_view; }
    const ReportContent &content() const { return m_content; }
    const LaidReport &laidOut() const { return m_report; }

    // Writes the report to a PDF file; a failure shows its reason.
    bool SavePdf(const QString &path);

private:
    void cmdPrint_Click();
    void cmdSavePdf_Click();
    void cboZoom_Change(int index);
    void updatePageLabel();

    ReportContent m_content;
    LaidReport m_report;
    ReportPageView *m_view = nullptr;
};
