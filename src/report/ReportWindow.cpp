/*
 * Shows the pages of a planned report on screen, prints them and saves them as a PDF. ReportWindow
 * owns the content, the rows and the plan; the view inside it refers to the content and the plan
 * and, while painting, asks the window for each laid-out page through a callback. Scroll bars and
 * zoom change only where and how large the view draws. Screen, printer and PDF all read the same
 * rows again through the one plan, so a page holds the same lines in each.
 */
#include "report/ReportWindow.h"

#include "base/app/FileSave.h"

#include "core/ExportCommand.h"
#include "core/Screens.h"
#include "core/Messages.h"
#include "report/ReportRender.h"
#include "base/app/Settings.h"
#include "ui_ReportWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QFileInfo>
#include <QScrollBar>

#include <climits>
#include <QCoreApplication>

namespace {
// Screen pixels between two pages and around them; the zoom does not change it.
constexpr int PageSpacing = 16;
const int ZoomSteps[] = {50, 75, 100, 125, 150, 200};
} // namespace

// The content and the plan are kept by reference, so they must outlive the painting and measuring
// done here.
ReportPageView::ReportPageView(const ReportContent &content, const ReportPlan &plan, PageSource page, QWidget *parent)
    : QWidget(parent), m_content(content), m_plan(plan), m_page(std::move(page))
{
    // Qt then does not clear the widget before painting, so paintEvent has to fill the whole
    // exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setZoom(1);
}

QSizeF ReportPageView::pageSize() const
{
    // Layout units to screen pixels: at zoom 1 and 96 dots per inch the scale is 96 / 600 = 0.16,
    // so a Letter page of 5100 by 6600 units takes 816 by 1056 pixels.
    const double scale = m_zoom * logicalDpiX() / ReportUnitsPerInch;
    return {m_plan.page.width * scale, m_plan.page.height * scale};
}

void ReportPageView::setZoom(double zoom)
{
    m_zoom = zoom;
    update();
}

void ReportPageView::setOffset(QPoint offset)
{
    m_offset = offset;
    update();
}

QSize ReportPageView::contentSize() const
{
    const QSizeF page = pageSize();
    const double n = std::max(1, m_plan.pageCount());
    // Worked out as a double and capped, since a very long report at a large zoom would overflow
    // an int. Three Letter pages at 100% take 3 * (1056 + 16) + 16 = 3232 pixels; a plan with no
    // pages still gets the room of one.
    const double height = std::min(n * (page.height() + PageSpacing) + PageSpacing, double(INT_MAX / 2));
    return {int(page.width()) + 2 * PageSpacing, int(height)};
}

QSize ReportPageView::sizeHint() const
{
    return contentSize();
}

int ReportPageView::pageAt(int y) const
{
    // Counts from the top of all the pages, not of the visible part. The switch to the next page
    // lies in the middle of the gap: with a step of 1072, page 0 ends at 1072, page 1 begins at
    // 1088, and 1080 is the first height that gives 1.
    const double step = pageSize().height() + PageSpacing;
    return std::clamp(int((y - PageSpacing / 2) / step), 0, std::max(0, m_plan.pageCount() - 1));
}

// The view is as large as the window shows; it draws the pages that lie in
// it from where the scroll bars stand, so that a report of any number of
// pages scrolls to its end.
void ReportPageView::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), palette().color(QPalette::Dark));
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QSizeF page = pageSize();
    const double step = page.height() + PageSpacing;
    const double scale = page.width() / m_plan.page.width;
    // Pages narrower than the view are centred; when they are wider this part is 0 and only the
    // scroll offset moves them.
    const double left = std::max(0, (width() - contentSize().width()) / 2) - m_offset.x();
    const double top = -double(m_offset.y());
    // The exposed strip in the coordinates of the whole report, so that only the pages touching it
    // are laid out and drawn.
    const double from = event->rect().top() - top, to = event->rect().bottom() - top;
    // With a step of 1072, a strip from 2200 to 3000 gives (2200 - 16) / 1072 and 3000 / 1072,
    // both cut to 2, so only the third page is drawn. With no pages, last is -1 and the loop does
    // not run.
    const int first = std::max(0, int((from - PageSpacing) / step));
    const int last = std::min(m_plan.pageCount() - 1, int(to / step));
    for (int i = first; i <= last; ++i) {
        const QRectF r(left + PageSpacing, top + PageSpacing + i * step, page.width(), page.height());
        p.fillRect(r.translated(3, 3), palette().color(QPalette::Shadow));
        p.fillRect(r, Qt::white);
        // PaintReportPage draws in layout units, while the sheets and shadows are in pixels, so
        // the scaling must be undone before the next page.
        p.save();
        p.translate(r.topLeft());
        p.scale(scale, scale);
        // The pointer is used at once because a later request may drop the page from the store.
        // Without a page the sheet stays blank.
        if (const LaidPage *laid = m_page(i))
            PaintReportPage(p, m_content.definition, m_plan, *laid);
        p.restore();
    }
}

ReportWindow::ReportWindow(ReportContent content, std::unique_ptr<ReportRows> rows, ReportPlan plan, QWidget *parent)
    : QWidget(parent, Qt::Window), ui(new Ui::ReportWindow), m_content(std::move(content)), m_rows(std::move(rows)),
      m_plan(std::move(plan))
{
    ui->setupUi(this);
    // Closing deletes the window, so it must be created with new and not used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    // It belongs to the main window, as every other screen does, so that the
    // window system keeps it above; it can be maximised.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    SetOwnerWindow(this, MainWindow());
    setWindowTitle(m_content.title);
    QWidget *viewport = ui->scrPages->viewport();
    // The view gets the members, not the constructor's arguments, which have been moved from by
    // now.
    m_view = new ReportPageView(
        m_content, m_plan, [this](int page) { return this->page(page); }, viewport);
    // The view is a plain child of the viewport, not the scroll area's own widget, so its size and
    // the scroll ranges are kept up in eventFilter.
    viewport->installEventFilter(this);
    ui->scrPages->setBackgroundRole(QPalette::Dark);
    for (int z : ZoomSteps)
        ui->cboZoom->addItem(QStringLiteral("%1%").arg(z), z);
    // Entry 2 is 100%, matching the zoom the view starts with; a change to ZoomSteps must keep the
    // two in step. The box is not connected yet, so nothing is recalculated.
    ui->cboZoom->setCurrentIndex(2);

    // After the print or save dialog and its messages the report is in front again.
    connect(ui->cmdPrint, &QPushButton::clicked, this, [this] {
        cmdPrint_Click();
        ShowInFront(this);
    });
    connect(ui->cmdSavePdf, &QPushButton::clicked, this, [this] {
        cmdSavePdf_Click();
        ShowInFront(this);
    });
    connect(ui->cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->cboZoom, &QComboBox::currentIndexChanged, this, &ReportWindow::cboZoom_Change);
    for (QScrollBar *bar : {ui->scrPages->verticalScrollBar(), ui->scrPages->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            m_view->setOffset(
                QPoint(ui->scrPages->horizontalScrollBar()->value(), ui->scrPages->verticalScrollBar()->value()));
        });
    connect(ui->scrPages->verticalScrollBar(), &QScrollBar::valueChanged, this, &ReportWindow::updatePageLabel);
    updateScrollRanges();
    updatePageLabel();

    const double width = m_view->sizeHint().width() + 40;
    resize(int(std::max(700.0, std::min(width, 1200.0))), 760);
    FitToScreen(this);
}

ReportWindow::~ReportWindow()
{
    delete ui;
}

// Keeps the pages last used, dropping the one unused longest. The pointer returned is good only
// until a later call removes or replaces that page.
const LaidPage *ReportWindow::page(int page)
{
    if (page < 0 || page >= m_plan.pageCount())
        return nullptr;
    if (auto it = m_pages.constFind(page); it != m_pages.constEnd()) {
        m_used.removeOne(page);
        m_used.append(page);
        return &*it;
    }
    // The page and the few after it, read in one go: pages are mostly
    // looked at one after the other.
    constexpr int Ahead = 3, Kept = 12;
    QString error;
    // Asking for page 10 of 12 lays out 10 and 11, as the end is capped at the last page.
    const bool laid = LayOutReportPages(
        m_content, *m_rows, m_plan, page, std::min(page + Ahead, m_plan.pageCount() - 1),
        [this](int p, const LaidPage &l) {
            m_pages.insert(p, l);
            // A page laid out again replaces its old copy; taking its number out first keeps it in
            // the list once, or trimming could drop a page still listed as recent.
            m_used.removeOne(p);
            m_used.append(p);
        },
        &error);
    // The page asked for is among the last four added at most, so trimming to twelve cannot remove
    // it.
    while (m_used.size() > Kept)
        m_pages.remove(m_used.takeFirst());
    if (!laid || !m_pages.contains(page))
        return nullptr;
    // The page asked for stays among those kept.
    m_used.removeOne(page);
    m_used.append(page);
    return &m_pages[page];
}

bool ReportWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->scrPages->viewport() && event->type() == QEvent::Resize) {
        m_view->resize(ui->scrPages->viewport()->size());
        updateScrollRanges();
    }
    return QWidget::eventFilter(watched, event);
}

void ReportWindow::updateScrollRanges()
{
    const QSize content = m_view->contentSize();
    const QSize shown = ui->scrPages->viewport()->size();
    QScrollBar *v = ui->scrPages->verticalScrollBar(), *h = ui->scrPages->horizontalScrollBar();
    // The range ends where the last screenful begins: 3232 pixels of pages in a view of 700 give 0
    // to 2532. When a range shrinks, Qt pulls the value inside it and the view follows through
    // valueChanged.
    v->setRange(0, std::max(0, content.height() - shown.height()));
    v->setPageStep(std::max(1, shown.height()));
    v->setSingleStep(20);
    h->setRange(0, std::max(0, content.width() - shown.width()));
    h->setPageStep(std::max(1, shown.width()));
    h->setSingleStep(20);
}

void ReportWindow::updatePageLabel()
{
    // The page a third of the way down the view counts as the current one, not the one whose last
    // lines are at the top.
    const int page =
        m_view->pageAt(ui->scrPages->verticalScrollBar()->value() + ui->scrPages->viewport()->height() / 3);
    ui->lblPages->setText(
        QCoreApplication::translate("ReportWindow", "Page %1 of %2   %3").arg(page + 1).arg(m_plan.pageCount()).arg(ReportCountText(m_plan.rows)));
}

void ReportWindow::cboZoom_Change(int index)
{
    // The box reports -1 when no entry is selected.
    if (index < 0)
        return;
    m_view->setZoom(ui->cboZoom->itemData(index).toInt() / 100.0);
    updateScrollRanges();
    updatePageLabel();
}

void ReportWindow::cmdPrint_Click()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(ReportPageSize(m_content.definition));
    printer.setPageOrientation(ReportOrientation(m_content.definition));
    // The layout has its own margins, so drawing starts at the corner of the paper.
    printer.setFullPage(true);
    printer.setDocName(m_content.title);
    printer.setFromTo(1, m_plan.pageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QCoreApplication::translate("ReportWindow", "Print %1").arg(m_content.title));
    dialog.setMinMax(1, m_plan.pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    int from = 0, to = m_plan.pageCount() - 1;
    // The dialog counts pages from 1 and the layout from 0: pages 2 to 4 become 1 to 3.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = printer.fromPage() - 1;
        to = std::min(to, printer.toPage() - 1);
    }
    QPainter p;
    if (!p.begin(&printer)) {
        ShowMessage(QCoreApplication::translate("ReportWindow", "The report cannot be printed: the printer did not start."), MsgIcon::Exclamation);
        return;
    }
    // The paper may have been changed in the dialog; the smaller ratio keeps the whole page on it
    // in proportion. Letter at 1200 dots per inch gives 10200 / 5100 = 2.
    const QRectF paper = printer.pageLayout().fullRectPixels(printer.resolution());
    const double scale = std::min(paper.width() / m_plan.page.width, paper.height() / m_plan.page.height);
    QString error;
    const bool printed = LayOutReportPages(
        m_content, *m_rows, m_plan, from, to,
        [&](int i, const LaidPage &laid) {
            // Beginning the painter has already opened the first sheet, so a new one is needed
            // only before the later pages.
            if (i > from)
                printer.newPage();
            p.save();
            p.scale(scale, scale);
            PaintReportPage(p, m_content.definition, m_plan, laid);
            p.restore();
        },
        &error);
    p.end();
    if (!printed)
        ShowMessage(error, MsgIcon::Exclamation);
}

void ReportWindow::cmdSavePdf_Click()
{
    QString name = m_content.title.isEmpty() ? QStringLiteral("report") : m_content.title;
    // These characters are not allowed in Windows file names: "Sales 1/2" becomes "Sales 1_2".
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    QString path = QFileDialog::getSaveFileName(this, QCoreApplication::translate("ReportWindow", "Save PDF"),
                                                QDir(AppFolder()).filePath(name + QStringLiteral(".pdf")),
                                                QCoreApplication::translate("ReportWindow", "PDF files (*.pdf)"));
    if (path.isEmpty())
        return;
    path = ConfirmedSaveName(path, QStringLiteral("pdf"));
    if (!path.isEmpty() && SavePdf(path))
        ShowMessage(QCoreApplication::translate("ReportWindow", "The report was saved as %1.").arg(QDir::toNativeSeparators(path)),
                    MsgIcon::Information);
}

bool ReportWindow::SavePdf(const QString &path)
{
    QString error;
    // Returns only after the drawing thread has ended, so the rows are free again for showing
    // pages.
    if (!WriteReportPdf(m_content, *m_rows, m_plan, path, &error)) {
        ShowMessage(error, MsgIcon::Exclamation);
        return false;
    }
    return true;
}
