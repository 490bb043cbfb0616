#pragma once
// Deleted Records: the trash, newest delete first, filtered by company name,
// kind and the user who deleted; Restore puts the chosen record back with
// its ID, Delete for Good removes it from the trash. Administrators only;
// used alone (the main window is disabled while it is open).
#include <QWidget>

namespace Ui {
class frmTrash;
}

class frmTrash : public QWidget
{
    Q_OBJECT
public:
    explicit frmTrash(QWidget *parent = nullptr);
    ~frmTrash() override;

    void Form_Load();
    // Reads the trash that the filters choose into the grid.
    void LoadGrid();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Ui::frmTrash *ui;
    void cmdRestore_Click();
    void cmdPurge_Click();
    void cmdClose_Click();
    // The group and company name of the grid's current row; a message when
    // the grid holds none.
    bool chosen(QString *group, QString *name) const;
};
