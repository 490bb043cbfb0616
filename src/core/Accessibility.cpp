#include "core/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

namespace {

// The name last given from a label, so that a name of the control's own is
// told apart from it and kept.
constexpr const char *NameFromLabelProperty = "vantoraNameFromLabel";

// Presses a pressable label by a click and by Space; Enter comes through the
// desktop conventions (PressIfPressable).
class PressFilter : public QObject
{
    Q_OBJECT
public:
    PressFilter(QLabel *label, std::function<void()> press) : QObject(label), press(std::move(press)) {}
    const std::function<void()> press;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *label = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            return PressIfPressable(label);
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Space && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                return PressIfPressable(label);
        }
        return false;
    }
};

const PressFilter *pressFilter(const QObject *label)
{
    return label ? label->findChild<PressFilter *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void nameFromLabel(QWidget *control, const QString &name)
{
    const QString current = control->accessibleName();
    if (!current.isEmpty() && current != control->property(NameFromLabelProperty).toString())
        return;
    control->setAccessibleName(name);
    control->setProperty(NameFromLabelProperty, name);
    // The text field of an editable combo box is the box itself.
    if (auto *combo = qobject_cast<QComboBox *>(control); combo && combo->lineEdit())
        nameFromLabel(combo->lineEdit(), name);
}

// A combo box is named as any control is (its own name, else its label's
// text) and gives its text as its value, on every platform.
class ComboAccessible : public QAccessibleWidget
{
public:
    explicit ComboAccessible(QComboBox *combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}
    QComboBox *combo() const { return static_cast<QComboBox *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return combo()->currentText();
        QString s = QAccessibleWidget::text(t);
        return t == QAccessible::Name ? NameFromLabel(s) : s;
    }
    int childCount() const override { return int(parts().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> all = parts();
        return index >= 0 && index < all.size() ? QAccessible::queryAccessibleInterface(all.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(parts().indexOf(child->object())) : -1;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = combo()->view() && combo()->view()->isVisible();
        s.editable = combo()->isEditable();
        return s;
    }
    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (action == showMenuAction() || action == pressAction())
            combo()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QList<QWidget *> parts() const
    {
        QList<QWidget *> all;
        if (combo()->lineEdit())
            all << combo()->lineEdit();
        return all;
    }
};

class PressableAccessible : public QAccessibleWidget
{
public:
    explicit PressableAccessible(QLabel *label) : QAccessibleWidget(label, QAccessible::Button) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && !widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        if (t == QAccessible::Name || t == QAccessible::Value)
            return NameFromLabel(static_cast<QLabel *>(widget())->text());
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString &action) override
    {
        if (action == pressAction())
            PressIfPressable(widget());
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface *accessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("QComboBox"))
        if (auto *combo = qobject_cast<QComboBox *>(object))
            return new ComboAccessible(combo);
    if (className == QLatin1String("QLabel"))
        if (auto *label = qobject_cast<QLabel *>(object); label && pressFilter(label))
            return new PressableAccessible(label);
    return nullptr;
}

// The windows and the record screens inside the main window are named as
// they are shown, and named again when the language changes.
class NamingFilter : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::LanguageChange)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || !(w->isWindow() || qobject_cast<QMdiSubWindow *>(w->parentWidget())))
            return false;
        if (event->type() == QEvent::Show)
            NameControls(w);
        else // after the window has put its texts in the new language
            QTimer::singleShot(0, w, [w] { NameControls(w); });
        return false;
    }
};

} // namespace

QString NameFromLabel(const QString &labelText)
{
    QString name;
    name.reserve(labelText.size());
    for (qsizetype i = 0; i < labelText.size(); ++i) {
        if (labelText.at(i) == QLatin1Char('&')) {
            if (i + 1 < labelText.size() && labelText.at(i + 1) == QLatin1Char('&'))
                name += labelText.at(++i);
            continue;
        }
        name += labelText.at(i);
    }
    name = name.trimmed();
    while (name.endsWith(QLatin1Char(':')) || name.endsWith(QChar(0xFF1A))) // also a full-width colon
        name = name.chopped(1).trimmed();
    return name;
}

void NameControls(QWidget *window)
{
    for (QLabel *label : window->findChildren<QLabel *>())
        if (QWidget *control = label->buddy())
            nameFromLabel(control, NameFromLabel(label->text()));
    // A grid without a label is named after its window, as the window's
    // caption says what it lists.
    for (QAbstractItemView *grid : window->findChildren<QAbstractItemView *>())
        if (grid->accessibleName().isEmpty() && grid->window() == window->window() &&
            !qobject_cast<QComboBox *>(grid->parentWidget()))
            nameFromLabel(grid, window->windowTitle().isEmpty() ? window->window()->windowTitle()
                                                                : window->windowTitle());
}

void InstallAccessibleNames()
{
    static NamingFilter *filter = nullptr;
    if (filter)
        return;
    filter = new NamingFilter;
    qApp->installEventFilter(filter);
    QAccessible::installFactory(accessibleFactory);
}

void MakePressable(QLabel *label, const QString &name, const std::function<void()> &press)
{
    label->installEventFilter(new PressFilter(label, press));
    label->setFocusPolicy(Qt::StrongFocus);
    label->setAccessibleName(name);
    // An interface made while the label was plain (any change of a widget
    // makes one) is made again, as a button.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(label);
        made && made->role() != QAccessible::Button)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

bool PressIfPressable(QWidget *focused)
{
    if (!focused || !focused->isEnabled())
        return false;
    const PressFilter *filter = pressFilter(focused);
    if (!filter)
        return false;
    filter->press();
    return true;
}

void KeepOffAccessibilityBus(QLabel *label)
{
    if (QWidget *parent = label->parentWidget()) {
        for (QLayout *l : parent->findChildren<QLayout *>())
            l->removeWidget(label);
        if (parent->layout())
            parent->layout()->removeWidget(label);
        // A window of its own that is never shown: its parent still owns it,
        // but the accessibility tree leaves windows out of a widget's
        // children.
        label->setParent(parent, Qt::Window);
    }
    label->hide();
}

#include "Accessibility.moc"
