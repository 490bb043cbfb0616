#pragma once
// One session row of the log in full: user, date, login and logout times and
// the whole trail of screens opened.
#include <QWidget>

namespace Ui {
class frmLogViewer;
}

class frmLogViewer : public QWidget
{
    Q_OBJECT
public:
    explicit frmLogViewer(QWidget *parent = nullptr);
    ~frmLogViewer() override;

    void Form_Load();

    // Shows the row with this key; false when there is none, and then every
    // field keeps what it showed.
    bool displaydata(const QString &key);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Ui::frmLogViewer *ui;
    void cmdClose_Click();
};
