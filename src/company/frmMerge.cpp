/*
 * Lays the chosen companies side by side in a table, lets the user pick one value per field, and
 * passes the picked values to MergeCompanies. Show builds the window and LoadCompanies fills it;
 * clicks and keys both end in choose, which notes the column in m_choices, and showChoice redraws
 * that row. Table rows, m_choices, MergeFields and each company's values share one index, so their
 * order must agree. Column 0 is the company that survives, whichever values are picked.
 */
#include "company/frmMerge.h"
#include "ui_frmMerge.h"

#include "base/session/SessionContext.h"
#include "base/session/Trail.h"
#include "core/Messages.h"
#include "core/Screens.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidgetItem>

namespace {

// A stored value as one line of a cell: the line breaks of an address shown
// as " / ".
QString cellText(const QString &value)
{
    QString line = value;
    // The pair \r\n is replaced before the lone \n; the other way round a stray \r would stay in
    // the cell. "12 Main St\r\nSpringfield" becomes "12 Main St / Springfield".
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" / ")).replace(QLatin1Char('\n'), QStringLiteral(" / "));
    return line;
}

} // namespace

frmMerge::frmMerge(QWidget *parent) : QWidget(parent), ui(new Ui::frmMerge)
{
    ui->setupUi(this);
    MakeResizableWindow(this);
    CloseOnEscape(this);
    ui->DG->installEventFilter(this);
    ui->DG->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ui->DG->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(ui->cmdMerge, &QPushButton::clicked, this, &frmMerge::cmdMerge_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &frmMerge::cmdClose_Click);
    connect(ui->DG, &QTableWidget::cellClicked, this, &frmMerge::choose);
}

frmMerge::~frmMerge()
{
    delete ui;
}

frmMerge *frmMerge::Show(const QStringList &ids)
{
    if (frmMerge *open = ExistingInstance<frmMerge>()) {
        open->close();
        // The slot is emptied as well as the window closed, so that OpenInstance starts a new
        // window and does not return the old one.
        InstanceSlot<frmMerge>() = nullptr;
    }
    frmMerge *screen = OpenInstance<frmMerge>();
    if (!screen->LoadCompanies(ids)) {
        screen->close();
        return nullptr;
    }
    ShowInFront(screen);
    screen->ui->DG->setFocus();
    return screen;
}

bool frmMerge::LoadCompanies(const QStringList &ids)
{
    // The count and the user's level are checked before the read, so a refused call leaves
    // m_companies and the table as they were.
    if (ids.size() < 2 || ids.size() > MaxMergedCompanies) {
        ShowMessage(tr("Please choose two to four companies to merge."), MsgIcon::Exclamation, MsgButtons::Ok,
                    windowTitle());
        return false;
    }
    if (Session().CurrentLevel != QLatin1String("ADMINISTRATOR")) {
        ShowMessage(tr("Only an administrator may merge companies."), MsgIcon::Exclamation, MsgButtons::Ok,
                    windowTitle());
        return false;
    }
    if (SqlStatus s = ReadMergeCompanies(ids, &m_companies); !s) {
        ShowError(tr("The companies cannot be read: %1").arg(s.error));
        return false;
    }
    // One column number per field: 2 in entry 0 means the name comes from the third company.
    m_choices = NewestValues(m_companies);
    const QList<MergeField> &fields = MergeFields();
    ui->DG->clear();
    ui->DG->setRowCount(int(fields.size()));
    ui->DG->setColumnCount(int(m_companies.size()));
    QStringList rows, columns;
    for (const MergeField &f : fields)
        rows << QCoreApplication::translate("CompanyMerge", f.caption);
    for (qsizetype c = 0; c < m_companies.size(); ++c)
        columns << (c == 0 ? tr("%1 (kept)").arg(m_companies.at(c).id) : m_companies.at(c).id);
    ui->DG->setVerticalHeaderLabels(rows);
    ui->DG->setHorizontalHeaderLabels(columns);
    for (int f = 0; f < int(fields.size()); ++f) {
        for (int c = 0; c < int(m_companies.size()); ++c) {
            const QString value = m_companies.at(c).values.value(f);
            auto *item = new QTableWidgetItem(cellText(value));
            // Without the editable and user-checkable flags a click can neither change the text
            // nor toggle the check; the mark moves only through showChoice.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            // The tooltip has the stored text with its line breaks, for cells that were flattened
            // or are long: 41 characters get one, 40 on a single line do not.
            if (value.contains(QLatin1Char('\n')) || value.size() > 40)
                item->setToolTip(value);
            ui->DG->setItem(f, c, item);
        }
        showChoice(f);
    }
    ui->DG->setCurrentCell(0, m_choices.value(0));
    return true;
}

void frmMerge::choose(int field, int company)
{
    // currentRow and currentColumn give -1 when the table has no current cell; such a pair is
    // ignored.
    if (field < 0 || field >= m_choices.size() || company < 0 || company >= m_companies.size())
        return;
    m_choices[field] = company;
    showChoice(field);
}

void frmMerge::showChoice(int field)
{
    // The chosen cell is marked three ways: a check, bold letters and the
    // highlight's colour behind them.
    QColor shade = palette().color(QPalette::Highlight);
    shade.setAlpha(60);
    // The whole row is redone, not just the new cell, because the column chosen before must lose
    // its marks.
    for (int c = 0; c < ui->DG->columnCount(); ++c) {
        QTableWidgetItem *item = ui->DG->item(field, c);
        if (!item)
            continue;
        const bool chosen = m_choices.value(field) == c;
        item->setData(Qt::CheckStateRole, chosen ? Qt::Checked : Qt::Unchecked);
        QFont font = ui->DG->font();
        font.setBold(chosen);
        item->setFont(font);
        item->setBackground(chosen ? QBrush(shade) : QBrush());
    }
}

bool frmMerge::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->DG && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            choose(ui->DG->currentRow(), ui->DG->currentColumn());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmMerge::cmdMerge_Click()
{
    if (m_companies.size() < 2)
        return;
    const MergeCompany &kept = m_companies.first();
    QStringList values, away;
    // With choices 1, 0, 2 the first field comes from the second company, the next from the kept
    // one and the third from the third company.
    for (int f = 0; f < int(m_choices.size()); ++f)
        values << m_companies.at(m_choices.at(f)).values.value(f);
    for (qsizetype c = 1; c < m_companies.size(); ++c)
        away << m_companies.at(c).id;
    const QString name = values.value(0);
    if (ShowMessage(tr("Merge %1 into %2, %3? The others go to Deleted Records, from where a restore gives each back.")
                        .arg(away.join(QStringLiteral(", ")), kept.id, name),
                    MsgIcon::Question, MsgButtons::YesNo, windowTitle()) != MsgResult::Yes)
        return;
    // On failure the window stays open with the choices intact, and merged is not emitted.
    if (SqlStatus s = MergeCompanies(m_companies, values); !s) {
        ShowError(tr("The companies cannot be merged: %1").arg(s.error));
        return;
    }
    RecordModuleAccess(QStringLiteral("MERGE"));
    ShowMessage(tr("The companies were merged into %1, %2.").arg(kept.id, name), MsgIcon::Information,
                MsgButtons::Ok, windowTitle());
    emit merged(kept.id, name, away);
    close();
}

void frmMerge::cmdClose_Click()
{
    close();
}
