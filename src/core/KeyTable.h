#pragma once
// Enter and Escape focus moves and the upper-casing of typed letters, declared
// by each screen as a table and applied by one event filter.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class QStyle;

struct KeyRule {
    QWidget *control = nullptr;
    // Where Enter and Escape move the focus; nullptr: no move. A function
    // chooses the target when the rule depends on the screen's state.
    std::function<QWidget *()> enter;
    std::function<QWidget *()> escape;
    bool upper = false;
};

// Convenience for a fixed target.
inline std::function<QWidget *()> To(QWidget *target)
{
    if (!target)
        return {};
    QPointer<QWidget> p(target);
    return [p] { return p.data(); };
}
inline const std::function<QWidget *()> NoMove{};

// Installs the rules on their controls. The filter belongs to `screen`.
// Enter and Escape move the focus and are then passed on unchanged (a
// multi-line box still breaks its line); typed letters a to z of an
// upper-casing control go through UpperCaseKey. Pasted text is left alone.
void InstallKeyTable(QWidget *screen, const QList<KeyRule> &rules);

// The named style (QStyleFactory's name) as every screen uses it: masked
// text shows "*".
QStyle *NewDesktopStyle(const QString &name);

// Desktop conventions for every screen, installed once on the application:
// Enter on a focused button presses it, and a default button takes Enter
// from anywhere in a window that is not a dialog; masked text shows "*"; a
// paste too long for its box is refused (PasteGuard.h); every window's
// controls are named on the accessibility bus (Accessibility.h).
void InstallDesktopConventions();
