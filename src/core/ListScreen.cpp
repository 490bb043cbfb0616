/*
 * Loads one company list into a grid and runs the commands on its chosen row. setUpList stores
 * what to show and where the ID column lies, then calls Form_Load, which reads those fields and
 * serves again for each reload. Loading disables the main window and closeEvent enables it.
 * Opening a company closes the list, while a delete loads it afresh in place.
 */
#include "core/ListScreen.h"

#include "base/followups/Contacts.h"
#include "base/db/Sql.h"
#include "base/session/Trail.h"
#include "base/history/Trash.h"
#include "core/ExportCommand.h"
#include "core/Grid.h"
#include "core/ListCommands.h"
#include "core/Screens.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QCoreApplication>

ListScreen::ListScreen(QWidget *parent) : QMainWindow(parent) {}

void ListScreen::setUpList(QTableView *grid, CompanyList list, const QList<int> &widthsInChars, IdColumn id,
                           QAction *openRow)
{
    MakeResizableWindow(this);
    FitToScreen(this);
    CloseOnEscape(this);
    OpenRowOnActivation(grid, [openRow] { openRow->trigger(); });
    grid->horizontalHeader()->setStretchLastSection(true);
    m_grid = grid;
    m_list = list;
    m_widths = widthsInChars;
    m_id = id;
    const CompanyListDefinition definition = ListDefinition(list);
    // The captions cover the list's own columns, so their count is the index of the ID that
    // Form_Load appends: with 4 captions at 0 to 3, the ID stands at 4.
    if (id == IdColumn::Hidden)
        m_idColumn = int(definition.captions.size());
    else if (id == IdColumn::Listed) {
        // The position is found by text: "CNAME, ID, CACCT" gives 1. A comma inside an SQL
        // expression would count as a separator and shift the index. No match leaves -1.
        const QStringList columns = definition.query.columns.split(QLatin1Char(','));
        for (int c = 0; c < columns.size() && m_idColumn < 0; ++c)
            if (columns[c].trimmed() == QLatin1String("ID"))
                m_idColumn = c;
    }
    Form_Load();
}

void ListScreen::Form_Load()
{
    const CompanyListDefinition list = ListDefinition(m_list);
    RecordModuleAccess(list.tag);
    SetMainWindowEnabled(false);
    // A copy taken afresh for each load, so the added ID does not pile up on a reload.
    ListQuery query = list.query;
    if (m_id == IdColumn::Hidden)
        query.columns += QStringLiteral(", ID");
    // The captions on screen are translated; an export writes them as stored.
    QStringList captions;
    for (const QString &caption : list.captions)
        captions << QCoreApplication::translate("CompanyExport", caption.toUtf8().constData());
    FillList(m_grid, query, captions);
    SizeGridColumns(m_grid, captions, m_widths);
    // Done after each fill, when the column exists; its data stay readable through the model.
    if (m_id == IdColumn::Hidden)
        m_grid->setColumnHidden(m_idColumn, true);
}

void ListScreen::closeEvent(QCloseEvent *event)
{
    SetMainWindowEnabled(true);
    event->accept();
}

void ListScreen::mnuExport_Click()
{
    ExportList(this, m_list, ExportFormat::Csv);
}

void ListScreen::mnuExportExcel_Click()
{
    ExportList(this, m_list, ExportFormat::Xlsx);
}

void ListScreen::mnuClose_Click()
{
    close();
}

void ListScreen::openChosen(bool SessionContext::*flag, bool keepFlagWithoutRow,
                            const std::function<void(const QString &)> &open)
{
    // A failed check leaves the list open, so that another row can be chosen.
    if (!OpenFromGrid(m_grid, flag, keepFlagWithoutRow, open))
        return;
    close();
}

void ListScreen::deleteChosen(const DeleteRule &rule)
{
    const std::optional<QString> name = CompanyNameFromGrid(m_grid, rule.noRowMessage);
    if (!name)
        return;
    const QVariant id = m_grid->model()->index(m_grid->currentIndex().row(), m_idColumn).data();
    const MsgResult answer =
        ShowMessage(QCoreApplication::translate("ListScreen", "Are you sure you want to delete %1's Company Information?").arg(*name),
                    MsgIcon::Exclamation, rule.buttons, rule.confirmTitle);
    // Cancel leaves the grid as it is; No deletes nothing but still reaches the reload at the end.
    if (answer == MsgResult::Cancel)
        return;
    if (answer == MsgResult::Yes) {
        // The chosen row goes: its name and its ID (and its account type, where
        // the list is of one type).
        QString where = QStringLiteral("CNAME = ?");
        // Values must follow the order of their placeholders: with an account type and an ID that
        // is name, type, ID.
        Binds binds{*name};
        if (!rule.accountType.isEmpty()) {
            where += QStringLiteral(" AND CACCT = ?");
            binds << rule.accountType;
        }
        // In SQL, ID = NULL matches no row, so a missing ID needs its own test.
        if (id.isNull()) {
            where += QStringLiteral(" AND ID IS NULL");
        } else {
            where += QStringLiteral(" AND ID = ?");
            binds << id;
        }
        // The row goes to the trash in the delete's transaction: it is either
        // still listed or kept there, never lost.
        Transaction transaction;
        SqlStatus s = transaction.status();
        // Each step runs only if the one before succeeded, so a failed move to the trash is not
        // committed, and s keeps the first error.
        if (s)
            s = TrashFirstRow(rule.table, where, binds);
        if (s)
            s = transaction.commit();
        if (!s) {
            ShowError(rule.failure.arg(s.error));
            return;
        }
    }
    Form_Load();
}

std::optional<QPair<QString, QString>> ListScreen::chosenCompany(const QString &noRowMessage)
{
    const std::optional<QString> name = CompanyNameFromGrid(m_grid, noRowMessage);
    if (!name)
        return std::nullopt;
    // -1 means that the grid has no known ID column; 0 is a valid position.
    if (m_idColumn >= 0)
        return QPair<QString, QString>{
            *name, m_grid->model()->index(m_grid->currentIndex().row(), m_idColumn).data().toString()};
    // A list without the ID: the first company of that name.
    QSqlRecord row;
    bool found = false;
    // A failed query and a name without a match end alike, in the same message and nullopt.
    if (SqlStatus s = ReadFirstRow(QStringLiteral("SELECT ID FROM COMPANY WHERE CNAME = ?"), {*name}, &row, &found);
        !s || !found) {
        ShowMessage(QCoreApplication::translate("ListScreen", "Record not found."), MsgIcon::Information, MsgButtons::Ok,
                    QCoreApplication::translate("ListScreen", "Message"));
        return std::nullopt;
    }
    return QPair<QString, QString>{*name, row.value(0).toString()};
}
