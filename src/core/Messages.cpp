/*
 * Puts message boxes in front of the user and ends the program, with a replaceable function
 * standing before each of the two. ShowError goes through ShowMessage, which hands the message to
 * the responder if one is set and otherwise builds a modal box owned by the window that
 * MessageOwner finds. That window is remembered between calls, so successive boxes keep the same
 * owner.
 */
#include "core/Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "core/Screens.h"
#include <QCoreApplication>

namespace {
MessageResponder g_responder;
EndProgramHook g_endHook;
// The window that the last box belonged to.
QPointer<QWidget> g_lastOwner;
} // namespace

QWidget *MessageOwner()
{
    QWidget *owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    // The QPointer turns null when that window is destroyed, and a hidden window is passed over
    // since a box can't be centred on it.
    if (!owner && g_lastOwner && g_lastOwner->isVisible())
        owner = g_lastOwner;
    if (!owner && MainWindow() && MainWindow()->isVisible())
        owner = MainWindow();
    return owner;
}

MsgResult ShowMessage(const QString &text, MsgIcon icon, MsgButtons buttons, const QString &title)
{
    if (g_responder)
        return g_responder(ShownMessage{text, icon, buttons, title});

    // A second box right after a first finds no active window yet: it still
    // belongs to the window that asked, and is centred on it.
    QWidget *owner = MessageOwner();
    g_lastOwner = owner;
    QMessageBox box(owner);
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
    case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    }
    // exec blocks in its own event loop until the box is answered. Ok has no case of its own: it
    // reaches the default, which picks the answer by button set, No for YesNo and Cancel for
    // YesNoCancel.
    switch (box.exec()) {
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    default: return buttons == MsgButtons::YesNoCancel ? MsgResult::Cancel
                    : buttons == MsgButtons::YesNo     ? MsgResult::No
                                                       : MsgResult::Ok;
    }
}

void ShowError(const QString &reason)
{
    ShowMessage(reason, MsgIcon::Critical, MsgButtons::Ok, QCoreApplication::translate("Messages", "Error Found!"));
}

void SetMessageResponder(MessageResponder responder)
{
    // An empty function brings the real box back.
    g_responder = std::move(responder);
}

void EndProgram(int exitCode)
{
    // Either way control returns to the caller, whose remaining statements still run.
    if (g_endHook) {
        g_endHook(exitCode);
        return;
    }
    // Leave every event loop; windows are destroyed with the application,
    // without running their closing steps.
    QCoreApplication::exit(exitCode);
}

void SetEndProgramHook(EndProgramHook hook)
{
    g_endHook = std::move(hook);
}
