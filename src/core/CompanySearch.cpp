#include "core/CompanySearch.h"

#include "base/session/Trail.h"
#include "core/Grid.h"
#include "core/ListCommands.h"
#include "core/Screens.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QPushButton>

namespace {
// The company name takes the room the other columns leave.
void shapeColumns(QTableView *grid)
{
    QHeaderView *header = grid->horizontalHeader();
    header->setDefaultSectionSize(115);
    if (header->count() > 0)
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    // The caption of the current column is shown in bold: each column is wide
    // enough for its caption so.
    for (int c = 1; c < header->count(); ++c)
        header->resizeSection(c, qMax(header->sectionSize(c), header->sectionSizeHint(c)));
}
} // namespace

CompanySearch::CompanySearch(QWidget *parent) : QWidget(parent) {}

void CompanySearch::setUpSearch(const SearchParts &parts)
{
    m_parts = parts;
    MakeFixedWindow(this);
    QTableView *grid = parts.grid;
    m_model = new SearchModel(parts.captions, grid);
    SetGridModel(grid, m_model);
    shapeColumns(grid);
    connect(m_model, &SearchModel::searched, grid, [grid] { SelectFirstRow(grid); });
    connect(parts.view, &QPushButton::clicked, this, &CompanySearch::cmdView_Click);
    OpenRowOnActivation(grid, [this] { cmdView_Click(); });
    CloseOnEscape(this);
    Form_Load();
    adjustSize();
    // On a small screen the grid gives up the room the window lacks.
    const QSize lack = (sizeHint() - ScreenRoom(this)).expandedTo(QSize(0, 0));
    if (!lack.isNull()) {
        grid->setMinimumSize((grid->minimumSize() - lack).expandedTo(grid->minimumSizeHint()));
        adjustSize();
    }
    setFixedSize(sizeHint());
}

void CompanySearch::Form_Load()
{
    RecordModuleAccess(m_parts.module);
    SetMainWindowEnabled(false);
    searchOnLoad();
}

void CompanySearch::searchByName(const QString &text)
{
    m_model->search(SearchQuery{SearchQuery::Kind::Name, text, m_parts.columns});
}

void CompanySearch::searchByPerson(const QString &text)
{
    m_model->search(SearchQuery{SearchQuery::Kind::Person, text, m_parts.columns});
}

void CompanySearch::searchAll()
{
    m_model->search(SearchQuery{SearchQuery::Kind::All, {}, m_parts.columns});
}

void CompanySearch::searchUnit(const QString &unit)
{
    m_model->search(SearchQuery{SearchQuery::Kind::Unit, unit, m_parts.columns});
}

void CompanySearch::cmdView_Click()
{
    // Company Information reports a miss itself; the search closes either way
    // and comes back when that screen closes.
    if (!OpenFromGrid(m_parts.grid, m_parts.flag, false,
                      [](const QString &name) { OpenRecord(RecordScreenId::Company, QStringLiteral("CNAME"), name); }))
        return;
    close();
}

void CompanySearch::closeEvent(QCloseEvent *event)
{
    event->accept();
    SetMainWindowEnabled(true);
}
