#include "company/frmSCompany.h"
#include "ui_frmSCompany.h"

#include "company/frmLead.h"
#include "core/Grid.h"
#include "core/ListCommands.h"
#include "core/KeyTable.h"
#include "core/Messages.h"
#include "core/Screens.h"
#include "base/Trail.h"
#include "base/SearchWorker.h"

#include <QCloseEvent>
#include <QHeaderView>

namespace CompanySearch {

SearchModel *GridSearch(QTableView *grid, const QStringList &captions)
{
    auto *model = qobject_cast<SearchModel *>(grid->model());
    if (!model) {
        model = new SearchModel(captions, grid);
        SetGridModel(grid, model);
        ShapeColumns(grid);
        // The newest text's rows are in: the current cell goes to the first row.
        QObject::connect(model, &SearchModel::searched, grid, [grid] { SelectFirstRow(grid); });
    }
    return model;
}

void Search(QTableView *grid, const QStringList &captions, const SearchQuery &query)
{
    GridSearch(grid, captions)->search(query);
}

void FillByName(QTableView *grid, const QString &text, const QString &columns, const QStringList &captions)
{
    Search(grid, captions, SearchQuery{SearchQuery::Kind::Name, text, columns});
}

void ShapeColumns(QTableView *grid)
{
    // The company name takes the room the other columns leave.
    QHeaderView *header = grid->horizontalHeader();
    header->setDefaultSectionSize(115);
    if (header->count() > 0)
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    // The caption of the current column is shown in bold: each column is wide
    // enough for its caption so.
    for (int c = 1; c < header->count(); ++c)
        header->resizeSection(c, qMax(header->sectionSize(c), header->sectionSizeHint(c)));
}

void ViewDetails(QWidget *search, QTableView *grid, bool SessionContext::*flag)
{
    // Company Information reports a miss itself; the search closes either way
    // and comes back when that screen closes.
    if (!OpenFromGrid(grid, flag, false,
                      [](const QString &name) { frmLead::Show()->VIEWDATA(QStringLiteral("CNAME"), name); }))
        return;
    SetMainWindowEnabled(true);
    search->close();
}

} // namespace CompanySearch

frmSCompany::frmSCompany(QWidget *parent) : QWidget(parent), ui(new Ui::frmSCompany)
{
    ui->setupUi(this);
    MakeFixedWindow(this);
    connect(ui->teXt4, &QLineEdit::textChanged, this, &frmSCompany::teXt4_Change);
    connect(ui->cmdView, &QPushButton::clicked, this, &frmSCompany::cmdView_Click);
    InstallKeyTable(this, {KeyRule{ui->teXt4, NoMove, NoMove, true}});
    Form_Load();
    adjustSize();
    setFixedSize(sizeHint());
}

frmSCompany::~frmSCompany()
{
    delete ui;
}

frmSCompany *frmSCompany::Show()
{
    frmSCompany *screen = OpenInstance<frmSCompany>();
    ShowInFront(screen);
    return screen;
}

void frmSCompany::Form_Load()
{
    RecordModuleAccess(QStringLiteral("VIEW ALL COMPANIES"));
    SetMainWindowEnabled(false);
    teXt4_Change(ui->teXt4->text());
}

void frmSCompany::teXt4_Change(const QString &text)
{
    // A failing fill leaves the grid empty; nothing is reported.
    CompanySearch::FillByName(ui->DG, text, QStringLiteral("CNAME, CACCT"),
                              {QStringLiteral("Company Name"), QStringLiteral("Account Category")});
}

void frmSCompany::cmdView_Click()
{
    CompanySearch::ViewDetails(this, ui->DG, &SessionContext::FromCompanySearch);
}

void frmSCompany::closeEvent(QCloseEvent *event)
{
    event->accept();
    SetMainWindowEnabled(true);
}
