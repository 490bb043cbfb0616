// A second copy of the program for the tests: signs a user in on the database
// of an application folder through the real login screen, says so on its
// standard output and keeps the session open until it is killed.
//   vantora_session_holder FOLDER USER PASSWORD
#include "Controls.h"
#include "base/db/FunctionMod.h"
#include "core/Messages.h"
#include "core/Screens.h"
#include "base/app/Settings.h"
#include "session/MainMod.h"
#include "session/frmProfile.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fputs("usage: vantora_session_holder FOLDER USER PASSWORD\n", stderr);
        return 2;
    }
    SetAppFolder(QString::fromLocal8Bit(argv[1]));
    SetMessageResponder([](const ShownMessage &m) {
        std::printf("MESSAGE %s\n", qPrintable(m.text));
        std::fflush(stdout);
        return MsgResult::Ok;
    });
    if (SqlStatus s = OpenDatabase(); !s) {
        std::printf("MESSAGE %s\n", qPrintable(s.error));
        return 1;
    }
    WireSessionFlow();
    auto *login = new frmProfile();
    login->show();
    const auto items = Ctl<QListWidget>(login, "List1")->findItems(QString::fromLocal8Bit(argv[2]), Qt::MatchExactly);
    if (items.isEmpty())
        return 1;
    items.first()->setSelected(true);
    Ctl<QLineEdit>(login, "txtPassword")->setText(QString::fromLocal8Bit(argv[3]));
    Ctl<QPushButton>(login, "cmdOk")->click();
    if (!MainWindow())
        return 1;
    std::puts("SIGNED IN");
    std::fflush(stdout);
    return QApplication::exec();
}
