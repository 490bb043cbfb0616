#pragma once
// Search by company name: the companies whose name contains the typed text,
// refilled as the user types. View Details opens one in Company Information.
#include "base/SessionContext.h"
#include "base/Sql.h"

#include <QWidget>

namespace Ui {
class frmSCompany;
}
class QTableView;
class SearchModel;
struct SearchQuery;

// What the searches share.
namespace CompanySearch {
// Fills a grid with the companies (with an ID) whose name contains text, the
// columns given (company name first), ordered by name. The text goes to the
// database as one bound LIKE pattern, "%" text "%", that ignores letter case;
// a "%" or "_" in the text still matches any run or any one character. The
// query runs off the window's thread; the rows of the newest text replace
// the grid's when they come, and a failing query leaves the grid empty.
void FillByName(QTableView *grid, const QString &text, const QString &columns, const QStringList &captions);
// The grid's search model, made on first use with the column captions.
SearchModel *GridSearch(QTableView *grid, const QStringList &captions);
// Starts a search into the grid.
void Search(QTableView *grid, const QStringList &captions, const SearchQuery &query);
// Gives the company name the width the other columns leave.
void ShapeColumns(QTableView *grid);
// View Details: hands the company of the grid's current cell to Company
// Information, sets the screen's origin flag and closes the search.
void ViewDetails(QWidget *search, QTableView *grid, bool SessionContext::*flag);
} // namespace CompanySearch

class frmSCompany : public QWidget
{
    Q_OBJECT
public:
    explicit frmSCompany(QWidget *parent = nullptr);
    ~frmSCompany() override;

    Ui::frmSCompany *ui;

    // The open search, loaded first when it is not open.
    static frmSCompany *Show();

    void Form_Load();
    void teXt4_Change(const QString &text);
    void cmdView_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
};
