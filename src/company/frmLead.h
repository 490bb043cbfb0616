#pragma once
// Company Information: one COMPANY row, for entry and for editing.
// (A first outline: the lists and searches reach it through this interface.)
#include <QWidget>

namespace Ui {
class frmLead;
}

class frmLead : public QWidget
{
    Q_OBJECT
public:
    explicit frmLead(QWidget *parent = nullptr);
    ~frmLead() override;

    Ui::frmLead *ui;

    // The open screen, loaded and shown as a child of the main window first
    // when it is not open; an open screen is brought forward unchanged.
    static frmLead *Show();

    // Shows the stored company whose column equals value (a bound parameter).
    // Returns whether a row was found; a miss is reported by the screen.
    bool VIEWDATA(const QString &column, const QString &value);

protected:
    void closeEvent(QCloseEvent *event) override;
};
