/*
 * Handles keys through two event filters: one per screen moves the focus and upper-cases letters
 * by that screen's rules, and one on the application makes Enter press buttons. Qt runs
 * application filters before an object's own, so an Enter consumed by the conventions never
 * reaches a screen's rules. The same installation wraps the application's style so that masked
 * text shows asterisks.
 */
#include "core/KeyTable.h"

#include "core/Accessibility.h"

#include "base/db/FunctionMod.h"
#include "core/PasteGuard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QTextEdit>
#include <map>

namespace {

// The application's style with masked characters shown as "*" on every
// platform. A style sheet would do the same, but would put every widget, the
// grids' cells among them, through its rules on every paint.
class MaskedAsAsterisks : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returned) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

class KeyTableFilter : public QObject
{
public:
    // The rules are copied, so the caller's list may go away afterwards. Controls must be
    // non-null, and one listed twice keeps its last rule.
    KeyTableFilter(QObject *parent, const QList<KeyRule> &rules) : QObject(parent)
    {
        for (const KeyRule &r : rules) {
            m_rules[r.control] = r;
            r.control->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto it = m_rules.find(watched);
        if (it == m_rules.end())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const KeyRule &rule = it->second;
        if (isEnter(key->key()) || key->key() == Qt::Key_Escape) {
            // An empty function or a null target, such as a fixed control since destroyed, leaves
            // the focus where it is.
            const auto &target = isEnter(key->key()) ? rule.enter : rule.escape;
            if (target)
                if (QWidget *w = target())
                    w->setFocus(Qt::OtherFocusReason);
            // A button pressed by Enter is handled by the desktop conventions;
            // every other control gets the key unchanged.
            return false;
        }
        if (rule.upper && key->text().size() == 1 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            ushort code = key->text().at(0).unicode();
            const ushort before = code;
            // UpperCaseKey changes code in place: a typed a, 97, becomes A, 65. The capital is
            // sent as a new event and the original is consumed, or both would be typed. The new
            // event passes this filter again and gets through because its code no longer changes.
            if (UpperCaseKey(code) != before) {
                QKeyEvent upper(QEvent::KeyPress, key->key(), key->modifiers() | Qt::ShiftModifier,
                                QString(QChar(code)), key->isAutoRepeat(), key->count());
                QCoreApplication::sendEvent(watched, &upper);
                return true;
            }
        }
        return false;
    }

private:
    std::map<QObject *, KeyRule> m_rules;
};

bool isTextEntry(QWidget *w)
{
    return qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w);
}

class ConventionsFilter : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!isEnter(key->key()) || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        // Qt offers a key that a widget ignores to its parents, and this filter sees those
        // deliveries too. Acting only for the focused widget keeps one Enter from pressing a
        // button repeatedly.
        if (!w || w != QApplication::focusWidget())
            return false;
        if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            if (button->isEnabled())
                button->click();
            return true;
        }
        if (PressIfPressable(w))
            return true;
        // A multi-line box needs Enter for its line break, and QDialog presses its own default
        // button.
        if (isTextEntry(w) || qobject_cast<QDialog *>(w->window()))
            return false;
        // A default button takes Enter from anywhere in its window.
        for (QPushButton *b : w->window()->findChildren<QPushButton *>())
            if (b->isDefault() && b->isEnabled() && b->isVisible()) {
                b->click();
                return true;
            }
        return false;
    }
};

} // namespace

void InstallKeyTable(QWidget *screen, const QList<KeyRule> &rules)
{
    new KeyTableFilter(screen, rules);
}

QStyle *NewDesktopStyle(const QString &name)
{
    return new MaskedAsAsterisks(QStyleFactory::create(name));
}

void InstallDesktopConventions()
{
    static ConventionsFilter *filter = nullptr;
    if (!filter) {
        filter = new ConventionsFilter;
        qApp->installEventFilter(filter);
        // setStyle deletes the style it replaces, so a fresh one of the same name is wrapped, not
        // the current object.
        QApplication::setStyle(NewDesktopStyle(QApplication::style()->name()));
        InstallAccessibleNames();
    }
    InstallPasteGuard();
}
