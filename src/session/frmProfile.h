#pragma once
// The login screen: pick a system user, type the password, sign in.
#include <QDialog>
#include <QTimer>

namespace Ui {
class frmProfile;
}

class frmProfile : public QDialog
{
    Q_OBJECT
public:
    explicit frmProfile(QWidget *parent = nullptr);
    ~frmProfile() override;
    int LoginAttemptsLeft = 3;
    QTimer Timer1;
    QTimer datetimer;

    void Form_Load();
    void Timer1_Timer();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Ui::frmProfile *ui;
    void List1_Click();
    void cmdOk_Click();
    void cmdQuit_Click();
    void datetimer_Timer();
    // A name is chosen: the password box and the Login button are offered.
    void showPasswordBox();
    // The keys of the list of users (see eventFilter).
    bool List1_KeyPress(QKeyEvent *event);
    void showDateAndTime();
    // Fills the list with the system users.
    void listUsers();
    bool m_waitingForDatabase = false;
    void failedAttempt();
    int m_blinkTicks = 0;
};
