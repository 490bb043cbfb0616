#pragma once
// Company Sales Information: one sales row of a client.
// (A first outline: the lists and searches reach it through this interface.)
#include <QWidget>

namespace Ui {
class frmSale;
}

class frmSale : public QWidget
{
    Q_OBJECT
public:
    explicit frmSale(QWidget *parent = nullptr);
    ~frmSale() override;

    Ui::frmSale *ui;

    // The open screen, loaded and shown as a child of the main window first
    // when it is not open; an open screen is brought forward unchanged.
    static frmSale *Show();

    // Shows the stored sales row whose column equals value (a bound parameter).
    // Returns whether a row was found; a miss is reported by the screen.
    bool VIEWDATA(const QString &column, const QString &value);
    // As VIEWDATA, with the other not-found message ("Record not found!").
    bool VIEWDATA0(const QString &column, const QString &value);

protected:
    void closeEvent(QCloseEvent *event) override;
};
