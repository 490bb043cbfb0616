/*
 * Keeps the two wired steps in variables shared by the whole program and runs them on request.
 */
#include "session/SessionFlow.h"

namespace {
LoginStep g_showLogin;
SessionStep g_startSession;
} // namespace

void SetSessionFlow(LoginStep showLogin, SessionStep startSession)
{
    g_showLogin = std::move(showLogin);
    g_startSession = std::move(startSession);
}

QWidget *ShowLogin()
{
    return g_showLogin ? g_showLogin() : nullptr;
}

void StartSession(const QString &level, QScreen *screen)
{
    // Calling an empty std::function would throw, so an unwired start does nothing.
    if (g_startSession)
        g_startSession(level, screen);
}
