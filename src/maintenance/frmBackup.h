#pragma once
// The database backup: copies the database file into the backup folder under
// a name made of the date and time. The shared connection is closed while
// this window is open.
#include <QWidget>

namespace Ui {
class frmBackup;
}

class frmBackup : public QWidget
{
    Q_OBJECT
public:
    explicit frmBackup(QWidget *parent = nullptr);
    ~frmBackup() override;

    void Form_Load();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Ui::frmBackup *ui;
    void cmdbegin_Click();
    void cmdcancel_Click();
    // "Folder...": another backup folder, kept in Backup/Folder.
    void cmdFolder_Click();
    void showFolder();
    // Opens the shared connection again; when it cannot be opened the user
    // is told why, signed out as far as possible, and the program ends.
    void reopenConnection();
    bool m_connectionClosed = false;
};
