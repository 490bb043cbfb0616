#pragma once
// Search by contact person: the companies whose name contains the typed
// text, shown with their contact person and contact number.
#include <QWidget>

namespace Ui {
class frmSContact;
}

class frmSContact : public QWidget
{
    Q_OBJECT
public:
    explicit frmSContact(QWidget *parent = nullptr);
    ~frmSContact() override;

    Ui::frmSContact *ui;

    // The open search, loaded first when it is not open.
    static frmSContact *Show();

    void Form_Load();
    void teXt4_Change(const QString &text);
    void cmdView_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
};
