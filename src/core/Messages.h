#pragma once
// Every message to the user goes through ShowMessage. Tests replace the real
// box with a responder that records what was shown and answers from a script.
#include <QString>
#include <functional>

enum class MsgIcon { None, Information, Exclamation, Critical, Question };
// YesNoOpen: Yes, No and "Open It Instead" (MsgResult::Open).
enum class MsgButtons { Ok, YesNo, YesNoCancel, YesNoOpen };
enum class MsgResult { Ok, Yes, No, Cancel, Open };

struct ShownMessage {
    QString text;
    MsgIcon icon;
    MsgButtons buttons;
    QString title;
};

// The application's title, used when a message names no other.
inline const QString AppTitle = QStringLiteral("Vantora");

MsgResult ShowMessage(const QString &text, MsgIcon icon, MsgButtons buttons = MsgButtons::Ok,
                      const QString &title = AppTitle);

// The window a message box belongs to and is centred on: the window that
// asked. That is the active window, or while none is active (a box just
// closed, or the asking window hid itself) the window that asked last, else
// the main window. Null when no window is open.
class QWidget;
QWidget *MessageOwner();

// Shorthand for the failure of a statement: critical icon, title "Error Found!".
void ShowError(const QString &reason);

using MessageResponder = std::function<MsgResult(const ShownMessage &)>;
void SetMessageResponder(MessageResponder responder);

// Ends the program at once with the given exit code. Tests observe it through
// a hook instead.
void EndProgram(int exitCode = 0);
using EndProgramHook = std::function<void(int)>;
void SetEndProgramHook(EndProgramHook hook);
