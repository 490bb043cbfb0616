#pragma once
// The main window: a frame for the two record screens, with the menus that
// open every other screen. Closing it ends the session.
#include <QMainWindow>

namespace Ui {
class mdiMain;
}
class QMdiArea;

class mdiMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit mdiMain(QWidget *parent = nullptr);
    ~mdiMain() override;

    // Caption and visible menus of the signed-in user's level.
    void applyLevel(const QString &level);

    // The status line of the signed-in user's follow-ups, read again; a
    // click on it opens Follow-ups.
    void refreshFollowUpsLine();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Ui::mdiMain *ui;
    void mnuLogOff_Click();
    void mnuExit_Click();
    void mnuUndoSave_Click();
    // The record screen of the active child window, if any.
    class RecordScreen *activeRecord() const;
    // Connects each menu item to the entry point of the screen it opens.
    void connectMenus();
    // Closes the record screens, each with its own closing steps (a screen
    // with unsaved changes asks first); none brings back the list that fed
    // it. False when one stays open, which then keeps its origin.
    bool closeRecordScreens();
    bool m_sessionClosed = false;
    class QToolButton *m_followUps = nullptr;
    class QTimer *m_minute = nullptr;
    class QLabel *m_reminder = nullptr;
};

// Registers how each subsystem's screens are opened from the others: the lists
// and searches for ReopenOriginScreen, the record screens for OpenRecord.
void RegisterScreens();
