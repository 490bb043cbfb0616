#pragma once
// Imports: every import, newest first, with its file, counts, user and time;
// Undo Import moves the chosen import's companies to the trash, after it
// has listed those changed since the import and the user has chosen to keep
// them or to take them too. Used alone.
#include <QWidget>

namespace Ui {
class frmImports;
}

class frmImports : public QWidget
{
    Q_OBJECT
public:
    explicit frmImports(QWidget *parent = nullptr);
    ~frmImports() override;

    void Form_Load();
    void LoadGrid();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Ui::frmImports *ui;
    void cmdUndo_Click();
    void cmdClose_Click();
};
