#pragma once
// Company Sales Information: one sales row of a client. A new sales record
// also stores its company as a client; an update rewrites both rows by ID.
#include "core/RecordScreen.h"

namespace Ui {
class frmSale;
}

class frmSale : public RecordScreen
{
    Q_OBJECT
public:
    explicit frmSale(QWidget *parent = nullptr);
    ~frmSale() override;

    // The open screen, loaded and shown as a child of the main window first
    // when it is not open; an open screen is brought forward unchanged.
    static frmSale *Show();

    // Shows the stored sales row whose column equals value (a bound parameter).
    // Returns whether a row was found; a miss is reported by the screen.
    bool VIEWDATA(const QString &column, const QString &value);
    // As VIEWDATA, with the other not-found message ("Record not found!").
    bool VIEWDATA0(const QString &column, const QString &value);

    // The handlers Form_Load, cmdSave_Click, cmdClose_Click and Label15_Click
    // are the record form's.

protected:
    // A new sales record also stores its company as a client; an update
    // rewrites both rows by ID.
    SqlStatus addRows(const QString &id) override;
    SqlStatus changeRows(const QString &id) override;
    void showAgain(const QString &id) override;

private:
    Ui::frmSale *ui;
    bool viewRow(const QString &column, const QString &value, const QString &notFound);
};
