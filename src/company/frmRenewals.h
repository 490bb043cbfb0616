#pragma once
// Contract Renewals: the clients whose contract (date of agreement plus
// project duration) ends within Renewals/Days, by company name, and in a
// section of their own the clients whose end cannot be worked out, so that
// none is left out (base/followups/Renewals.h). Enter opens the client;
// Ctrl+N adds a follow-up activity for it, due today.
#include <QWidget>

namespace Ui {
class frmRenewals;
}
class QTreeWidgetItem;
struct Renewal;

class frmRenewals : public QWidget
{
    Q_OBJECT
public:
    explicit frmRenewals(QWidget *parent = nullptr);
    ~frmRenewals() override;

    static frmRenewals *Show();

    void Form_Load();
    void cmdOpen_Click();
    void cmdFollowUp_Click();
    void cmdClose_Click();

signals:
    // Every client is read and listed, the groups' counts shown.
    void loaded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Ui::frmRenewals *ui;
    QTreeWidgetItem *m_ending = nullptr;
    QTreeWidgetItem *m_unread = nullptr;
    void add(const Renewal &r);
    // Lists the clients from `first` on, `count` of them (negative: all the
    // rest); false when the read failed (said in a message).
    bool readClients(int first, int count, int *read);
    // The groups' counts, once every client is listed.
    void finish();
    // Lists the clients after the first page, once.
    void readRest();
    bool m_restToRead = false;
    const QTreeWidgetItem *chosenClient() const;
};
