/*
 * Refuses a paste or drop that would overfill a text box, before the box sees the event. One
 * filter on the application watches key presses, context menus, middle clicks and drops, finds the
 * box concerned and asks PasteFits. Returning true from the filter swallows the event, while false
 * lets the box do its usual work. The context menu differs: its check runs when Paste is chosen,
 * not when the menu opens.
 */
#include "core/PasteGuard.h"

#include "core/Messages.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QCoreApplication>

namespace {

// The box an event is for: a text box, or the text field of an editable
// combo box, which gets its keys through the combo.
QLineEdit *boxOf(QObject *watched)
{
    // A read-only or disabled box takes no paste, so null leaves its events alone and no message
    // appears.
    if (auto *box = qobject_cast<QLineEdit *>(watched))
        return box->isReadOnly() || !box->isEnabled() ? nullptr : box;
    if (auto *combo = qobject_cast<QComboBox *>(watched); combo && combo->isEditable())
        return boxOf(combo->lineEdit());
    return nullptr;
}

QString clipboardText(QClipboard::Mode mode)
{
    return QGuiApplication::clipboard()->text(mode);
}

void checkedPaste(QLineEdit *box)
{
    if (PasteFits(box, clipboardText(QClipboard::Clipboard)))
        box->paste();
}

// The box's own context menu, with its Paste checked first.
void showContextMenu(QLineEdit *box, const QPoint &at)
{
    // The Paste action is recognised by its connection, not its translated caption: disconnect
    // returns true only where a link to the box's paste existed. Without that removal the
    // unchecked paste would run as well.
    QMenu *menu = box->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu's Paste is the action that pastes into the box.
    for (QAction *action : menu->actions())
        if (QObject::disconnect(action, &QAction::triggered, box, &QLineEdit::paste) ||
            QObject::disconnect(action, SIGNAL(triggered()), box, SLOT(paste()))) {
            QPointer<QLineEdit> target(box);
            QObject::connect(action, &QAction::triggered, box, [target] {
                if (target)
                    checkedPaste(target);
            });
        }
    // popup returns at once, so the menu has to outlive this function and deletes itself on
    // closing.
    menu->popup(at);
}

class PasteGuardFilter : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
                if (QLineEdit *box = boxOf(watched))
                    return !PasteFits(box, clipboardText(QClipboard::Clipboard));
            return false;
        case QEvent::ContextMenu:
            if (QLineEdit *box = boxOf(watched); box && box == watched) {
                showContextMenu(box, static_cast<QContextMenuEvent *>(event)->globalPos());
                return true;
            }
            return false;
        // A middle click inserts at the click and replaces no selected text, hence the false: the
        // whole present text counts towards the limit.
        case QEvent::MouseButtonRelease:
            // The middle button pastes the selection where the system has one.
            if (static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton &&
                QGuiApplication::clipboard()->supportsSelection())
                if (QLineEdit *box = boxOf(watched); box && box == watched)
                    return !PasteFits(box, clipboardText(QClipboard::Selection), false);
            return false;
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            QLineEdit *box = boxOf(watched);
            if (!box || box != watched || !drop->mimeData()->hasText())
                return false;
            // Text moved within the box leaves its old place.
            if (PasteFits(box, drop->mimeData()->text(), drop->source() == box))
                return false;
            // Tells the drag's source that the text was not taken.
            drop->ignore();
            return true;
        }
        default:
            return false;
        }
    }
};

} // namespace

bool PasteFits(QLineEdit *box, const QString &text, bool replacesSelection)
{
    // With a limit of 50, 48 characters held and 5 of them selected, pasting 7 gives 43 + 7 = 50
    // and fits. Where the selection stays, 48 + 7 = 55 is refused, and the message names 50 and
    // 55.
    const qsizetype kept = box->text().size() - (replacesSelection ? box->selectedText().size() : 0);
    if (kept + text.size() <= box->maxLength())
        return true;
    // Groups digits the same way whatever the system's locale, as in 32,767.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    ShowMessage(QCoreApplication::translate("PasteGuard", "This field takes at most %1 characters; with the pasted text it would hold %2. "
                               "Nothing was pasted.")
                    .arg(english.toString(box->maxLength()), english.toString(kept + text.size())),
                MsgIcon::Exclamation);
    return false;
}

void InstallPasteGuard()
{
    // Repeated calls add no second filter, which would show the refusal twice. The application
    // object must exist by the first call.
    static PasteGuardFilter *filter = nullptr;
    if (!filter) {
        filter = new PasteGuardFilter;
        qApp->installEventFilter(filter);
    }
}
