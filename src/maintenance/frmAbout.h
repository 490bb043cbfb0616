#pragma once
// The About box: the product's title and version, and a way to the system's
// own information tool.
#include <QWidget>

namespace Ui {
class frmAbout;
}

class frmAbout : public QWidget
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);
    ~frmAbout() override;

    void Form_Load();
    // Starts the system-information tool; tells the user when there is none.
    void StartSysInfo();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Ui::frmAbout *ui;
    void cmdOK_Click();
    void cmdSysInfo_Click();
};

// "Version " and the build's major, minor and patch numbers.
QString VersionText();

// The common system-information programs looked for on the PATH, in order,
// when vantora.ini names no tool.
const QStringList &SystemInfoPrograms();
