#pragma once
// The two steps of a session: the login screen, and the main window of the
// signed-in user. Main wires them once (WireSessionFlow in MainMod.h), so the
// login screen and the main window each start the other without knowing it.
#include <QString>
#include <functional>

class QScreen;
class QWidget;

using LoginStep = std::function<QWidget *()>;
using SessionStep = std::function<void(const QString &level, QScreen *screen)>;
void SetSessionFlow(LoginStep showLogin, SessionStep startSession);

// Shows a fresh login screen and returns it (nullptr when the flow is not
// wired).
QWidget *ShowLogin();
// Opens the main window for a user of the level ("ADMINISTRATOR",
// "ENCODER"), filling the given screen.
void StartSession(const QString &level, QScreen *screen = nullptr);
