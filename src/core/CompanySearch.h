#pragma once
// The form of the three searches (by company name, by contact person, by type
// of business unit).
//
// A search is a fixed window, used alone (the main window is disabled while
// it is open), with a grid of companies that its query fills off the
// window's thread (base/search/SearchThread.h): the rows of the newest query
// replace the grid's when they come and the current cell goes to the first
// row; a failing query leaves the grid empty. View Details opens the company
// of the current cell in Company Information, sets the search's origin flag
// (the search comes back when that screen closes) and closes the search; a
// double-click on a row, or Enter on it, does so for the row's name. Escape
// closes the search.
// The screen keeps its own form (.ui), its key table and what it searches
// by; it names its grid, columns and captions in a SearchParts and makes its
// first search in searchOnLoad.
#include "base/models/SearchModel.h"
#include "base/session/SessionContext.h"

#include <QStringList>
#include <QWidget>

class QPushButton;
class QTableView;

struct SearchParts {
    QString module; // the activity trail's tag of the search
    QTableView *grid;
    QPushButton *view; // View Details
    QString columns;   // the columns shown, company name first
    QStringList captions;
    bool SessionContext::*flag; // the origin flag that View Details sets
};

class CompanySearch : public QWidget
{
    Q_OBJECT
public:
    // Records the opening in the activity trail, disables the main window and
    // makes the first search.
    void Form_Load();
    void cmdView_Click();

protected:
    explicit CompanySearch(QWidget *parent = nullptr);

    // For the screen's constructor, after its form is set up: makes the
    // window fixed, gives the grid its search model, connects View Details,
    // loads the search and fixes its size.
    void setUpSearch(const SearchParts &parts);

    virtual void searchOnLoad() = 0;

    // The companies whose name contains text: one bound LIKE pattern,
    // "%" text "%", that ignores letter case; a "%" or "_" in the text still
    // matches any run or any one character.
    void searchByName(const QString &text);
    // The companies whose name, contact person or any other contact's name
    // contains text, by the same pattern; each company once.
    void searchByPerson(const QString &text);
    // Every company, or those of one business unit.
    void searchAll();
    void searchUnit(const QString &unit);
    SearchModel *searchModel() const { return m_model; }

    void closeEvent(QCloseEvent *event) override;

private:
    SearchParts m_parts{};
    SearchModel *m_model = nullptr;
};
