#include "core/RecordScreen.h"

#include "core/Accessibility.h"

#include "base/time/Clock.h"
#include "base/time/DateText.h"
#include "base/db/FunctionMod.h"
#include "base/session/Trail.h"
#include "base/history/History.h"
#include "core/Messages.h"
#include "core/Screens.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QHash>
#include <QSqlRecord>
#include <QStyle>
#include <QCoreApplication>

QString StoredText(const QString &text)
{
    return text.isNull() ? QString::fromLatin1("") : text;
}

SqlStatus ChangeStoredRow(const QString &table, const QString &id, const Fields &fields, const QString &gone)
{
    bool found = false;
    if (SqlStatus s = ChangeTrackedRow(table, QStringLiteral("ID = ?"), {id}, fields, &found); !s)
        return s;
    return found ? SqlStatus{} : SqlStatus::failure(gone);
}

RecordScreen::RecordScreen(QWidget *parent) : QWidget(parent) {}

void RecordScreen::setUpRecord(const RecordParts &parts)
{
    m_parts = parts;
    connect(parts.save, &QPushButton::clicked, this, &RecordScreen::cmdSave_Click);
    connect(parts.close, &QPushButton::clicked, this, &RecordScreen::cmdClose_Click);
    connect(parts.history, &QPushButton::clicked, this, &RecordScreen::cmdHistory_Click);
    parts.history->setEnabled(false);
    MakePressable(parts.dateLabel, tr("Enable %1").arg(NameFromLabel(parts.dateLabel->text())),
                  [this] { Label15_Click(); });
    KeepOffAccessibilityBus(parts.id);
    putFieldsInScrollArea();
    Form_Load();
    markStored();
}

void RecordScreen::putFieldsInScrollArea()
{
    QLayout *form = layout();
    // The row that holds Save stays below the fields.
    QLayout *buttons = nullptr;
    for (int i = 0; i < form->count() && !buttons; ++i)
        if (QLayout *row = form->itemAt(i)->layout(); row && row->indexOf(m_parts.save) >= 0)
            buttons = row;
    const QMargins margins = form->contentsMargins();
    const int spacing = qMax(
        0, style()->layoutSpacing(QSizePolicy::DefaultType, QSizePolicy::DefaultType, Qt::Vertical, nullptr, this));
    if (buttons) {
        form->removeItem(buttons);
        buttons->setParent(nullptr);
    }
    auto *fields = new QWidget;
    fields->setObjectName(QStringLiteral("fields"));
    fields->setLayout(form); // takes the layout and its controls from the screen
    form->setContentsMargins(0, 0, 0, 0);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrFields"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidget(fields);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(margins);
    outer->setSpacing(spacing);
    outer->addWidget(m_scroll);
    // The buttons go into a row of their own after the fields, so that they
    // follow the fields in the focus chain as they do on the form: Tab walks
    // the fields first, and a new record's first field takes the keyboard.
    if (buttons) {
        const QMargins rowMargins = buttons->contentsMargins();
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("buttons"));
        row->setLayout(buttons);
        buttons->setContentsMargins(rowMargins);
        outer->addWidget(row);
    }

    // The whole screen, as large as its fields and buttons need.
    const QSize inner = fields->sizeHint();
    const QSize row = buttons ? buttons->sizeHint() : QSize();
    m_naturalSize = QSize(qMax(inner.width(), row.width()) + margins.left() + margins.right(),
                          inner.height() + (buttons ? spacing + row.height() : 0) + margins.top() + margins.bottom());
    fitInto(m_naturalSize);

    // A field that takes the focus is scrolled into view, the whole of it
    // where it fits (the view's own rule shows only a text box's cursor).
    // A screen being closed is hidden before its controls go, and the focus
    // still moves while they go: a hidden screen scrolls nothing.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (!now || !isVisible() || !m_scroll->widget()->isAncestorOf(now))
            return;
        const QRect field(now->mapTo(m_scroll->widget(), QPoint(0, 0)), now->size());
        m_scroll->ensureVisible(field.center().x(), field.center().y(), field.width() / 2 + 4, field.height() / 2 + 4);
    });
}

void RecordScreen::fitInto(const QSize &room)
{
    const QSize natural = m_naturalSize;
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll);
    // A bar that one direction needs takes room from the other.
    bool tall = natural.height() > room.height();
    const bool wide = natural.width() + (tall ? bar : 0) > room.width();
    tall = tall || (wide && natural.height() + bar > room.height());
    const QSize size(qMin(natural.width() + (tall ? bar : 0), room.width()),
                     qMin(natural.height() + (wide ? bar : 0), room.height()));
    m_scroll->setHorizontalScrollBarPolicy(wide ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(tall ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_fittedSize = size;
    setFixedSize(size);
}

void RecordScreen::Form_Load()
{
    RecordModuleAccess(m_parts.module);
    m_parts.date->setDate(Today());
}

RecordScreen::Mode RecordScreen::mode() const
{
    return m_mode;
}

void RecordScreen::cmdSave_Click()
{
    if (mode() == Mode::Edit) {
        m_mode = Mode::Update;
        m_parts.save->setText(QCoreApplication::translate("RecordScreen", "Update"));
        setEditable(true);
        return;
    }
    storeShown();
}

bool RecordScreen::storeShown()
{
    if (m_parts.name->text().isEmpty()) {
        ShowMessage(QCoreApplication::translate("RecordScreen", "Please Enter Company Name."), MsgIcon::Exclamation);
        return false;
    }
    const bool update = mode() == Mode::Update;
    if (!confirmStore(update) || !storeRows(update))
        return false;
    recordStored();
    return true;
}

void RecordScreen::cmdClose_Click()
{
    CloseChildWindow(this);
}

void RecordScreen::Label15_Click()
{
    m_parts.date->setEnabled(true);
}

void RecordScreen::setEditable(bool editable)
{
    for (QWidget *part : m_parts.parts)
        part->setEnabled(editable);
    // The history is of a stored record, shown and not being edited.
    m_parts.history->setEnabled(mode() == Mode::Edit);
    // A shown record waits on its Edit button, so Enter or Space opens it.
    if (!editable)
        m_parts.save->setFocus();
}

bool RecordScreen::storeRows(bool update)
{
    const QString failure = update ? m_parts.notUpdated : m_parts.notSaved;
    auto fail = [&failure](const QString &reason) {
        ShowError(failure.arg(reason));
        return false;
    };
    QString id = m_parts.id->text();
    if (!update)
        if (SqlStatus s = GenerateCompanyID(&id); !s)
            return fail(s.error);
    // The history lines of the save are written with it, under the screen's
    // caption and a key of the save's own.
    ChangeScope scope(windowTitle());
    Transaction transaction;
    if (!transaction.status())
        return fail(transaction.status().error);
    if (SqlStatus s = update ? changeRows(id) : addRows(id); !s)
        return fail(s.error);
    if (SqlStatus s = transaction.commit(); !s)
        return fail(s.error);
    m_lastSave = scope.key();

    if (!update)
        m_parts.id->setText(id);
    markStored();
    ShowMessage(update ? m_parts.updated : m_parts.saved, MsgIcon::Information, MsgButtons::Ok,
                QStringLiteral("Kelvo System"));
    setViewMode();
    return true;
}

void RecordScreen::cmdHistory_Click()
{
    if (mode() != Mode::Edit)
        return;
    const QString id = m_parts.id->text();
    OpenHistory(id, m_parts.name->text(), [this, id] {
        if (mode() == Mode::Edit)
            showAgain(id);
    });
}

void RecordScreen::UndoLastSave()
{
    const QString title = windowTitle();
    if (m_lastSave.isEmpty()) {
        ShowMessage(QCoreApplication::translate("RecordScreen", "There is no save in this window to undo."), MsgIcon::Information, MsgButtons::Ok,
                    title);
        return;
    }
    if (mode() == Mode::Update) {
        ShowMessage(QCoreApplication::translate("RecordScreen", "Update or close the changes you are making before you undo the last save."),
                    MsgIcon::Exclamation, MsgButtons::Ok, title);
        return;
    }
    QList<HistoryLine> lines;
    if (SqlStatus s = ReadChangeLines(m_parts.id->text(), m_lastSave, &lines); !s) {
        ShowError(QCoreApplication::translate("RecordScreen", "The last save cannot be undone: %1").arg(s.error));
        return;
    }
    lines.removeIf([](const HistoryLine &l) { return l.field == WholeRow; });
    if (lines.isEmpty()) {
        ShowMessage(QCoreApplication::translate("RecordScreen", "The last save changed no stored value; there is nothing to undo."),
                    MsgIcon::Information, MsgButtons::Ok, title);
        return;
    }
    const QString id = lines.first().id;
    QString refusal;
    SqlStatus s;
    {
        // Each field must still hold what the save wrote: a later change by
        // anyone else stays, and the undo is refused.
        ChangeScope scope(ChangeSource::UndoSave);
        Transaction tx;
        s = tx.status();
        QHash<QString, Fields> byTable;
        for (const HistoryLine &line : lines) {
            QSqlRecord now;
            bool found = false;
            if (s)
                s = ReadFirstRow(QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?%3")
                                     .arg(Col(line.field), line.table, LockRowClause()),
                                 {line.id}, &now, &found);
            if (s && !found)
                s = SqlStatus::failure(QCoreApplication::translate("RecordScreen", "The record is no longer stored; it may have been deleted."));
            if (!s)
                break;
            if ((now.isNull(0) ? QString() : now.value(0).toString()) != line.newValue) {
                HistoryLine newer;
                bool known = false;
                ReadNewestLine(line.table, line.id, line.field, &newer, &known);
                refusal = QCoreApplication::translate("RecordScreen", "The last save cannot be undone: %1 has been changed since by %2.")
                              .arg(line.field, known && !newer.user.isEmpty() ? newer.user
                                                                              : QCoreApplication::translate("RecordScreen", "another user"));
                break;
            }
            byTable[line.table].append({line.field, line.oldValue});
        }
        for (auto it = byTable.cbegin(); s && refusal.isEmpty() && it != byTable.cend(); ++it)
            s = ChangeTrackedRow(it.key(), QStringLiteral("ID = ?"), {id}, it.value());
        if (s && refusal.isEmpty())
            s = tx.commit();
    }
    if (!refusal.isEmpty()) {
        ShowMessage(refusal, MsgIcon::Exclamation, MsgButtons::Ok, title);
        return;
    }
    if (!s) {
        ShowError(QCoreApplication::translate("RecordScreen", "The last save cannot be undone: %1").arg(s.error));
        return;
    }
    m_lastSave.clear();
    showAgain(id);
    ShowMessage(QCoreApplication::translate("RecordScreen", "The last save is undone."), MsgIcon::Information, MsgButtons::Ok, title);
}

bool RecordScreen::confirmStore(bool)
{
    return true;
}

void RecordScreen::recordStored() {}

void RecordScreen::setViewMode()
{
    m_mode = Mode::Edit;
    m_parts.save->setText(QCoreApplication::translate("RecordScreen", "Edit"));
    setEditable(false);
}

bool RecordScreen::pickerEnabled() const
{
    return m_parts.date->isEnabledTo(m_parts.date->parentWidget());
}

namespace {
// Puts a column's text (empty: no value) into its field.
void fillField(QWidget *field, const QString &text)
{
    if (auto *line = qobject_cast<QLineEdit *>(field))
        line->setText(text);
    else if (auto *box = qobject_cast<QPlainTextEdit *>(field))
        box->setPlainText(text);
    else if (auto *combo = qobject_cast<QComboBox *>(field))
        combo->setEditText(text);
    else if (auto *label = qobject_cast<QLabel *>(field))
        label->setText(text);
    else if (auto *picker = qobject_cast<QDateEdit *>(field)) {
        // A date without a value is the empty text: no date.
        if (text.isEmpty()) {
            picker->setEnabled(false);
            return;
        }
        const QDate date = AgreementDateFromText(text);
        if (date.isValid())
            picker->setDate(date);
    }
}
} // namespace

bool RecordScreen::showStoredRow(const QString &table, const QString &column, const QString &value,
                                 const QString &readError, const QString &notFound)
{
    ShowAsChildWindow(this);
    QSqlRecord row;
    bool found = false;
    if (SqlStatus s = ReadFirstRow(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, Col(column)), {value},
                                   &row, &found);
        !s) {
        ShowError(readError.arg(s.error));
        return false;
    }
    if (!found) {
        ShowMessage(notFound, MsgIcon::Information, MsgButtons::Ok, QCoreApplication::translate("RecordScreen", "Message"));
        return false;
    }
    // Every field is set, so that nothing of the record shown before stays on
    // screen (and goes into this one by an update).
    for (const ColumnField &f : m_parts.fields) {
        const int i = row.indexOf(QLatin1String(f.column));
        fillField(f.field, i < 0 || row.isNull(i) ? QString() : row.value(i).toString());
    }
    setViewMode();
    markStored();
    return true;
}

QStringList RecordScreen::shownValues() const
{
    QStringList values;
    for (const ColumnField &f : m_parts.fields) {
        QWidget *field = f.field;
        if (auto *line = qobject_cast<QLineEdit *>(field))
            values << line->text();
        else if (auto *box = qobject_cast<QPlainTextEdit *>(field))
            values << box->toPlainText();
        else if (auto *combo = qobject_cast<QComboBox *>(field))
            values << combo->currentText();
        else if (auto *label = qobject_cast<QLabel *>(field))
            values << label->text();
        else if (auto *picker = qobject_cast<QDateEdit *>(field))
            // A disabled picker stores no date, whatever it shows.
            values << (picker->isEnabledTo(picker->parentWidget()) ? picker->date().toString(Qt::ISODate) : QString());
    }
    return values;
}

void RecordScreen::markStored()
{
    m_stored = shownValues();
}

bool RecordScreen::hasUnsavedChanges() const
{
    return mode() != Mode::Edit && shownValues() != m_stored;
}

void RecordScreen::closeEvent(QCloseEvent *event)
{
    if (hasUnsavedChanges()) {
        const MsgResult answer = ShowMessage(m_parts.saveChanges, MsgIcon::Question, MsgButtons::YesNoCancel);
        // Yes closes only once the record is stored: a check that refuses it
        // (no company name, say) keeps the screen, as Cancel does.
        if (answer == MsgResult::Cancel || (answer == MsgResult::Yes && !storeShown())) {
            event->ignore();
            return;
        }
    }
    event->accept();
    ReleaseChildFrame(this);
    ReopenOriginScreen();
}
