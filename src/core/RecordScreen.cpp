#include "core/RecordScreen.h"

#include "base/Clock.h"
#include "base/DateText.h"
#include "base/Sql.h"
#include "base/Trail.h"
#include "core/Messages.h"
#include "core/Screens.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>

QString StoredText(const QString &text)
{
    return text.isNull() ? QString::fromLatin1("") : text;
}

RecordScreen::RecordScreen(QWidget *parent) : QWidget(parent) {}

void RecordScreen::setUpRecord(const RecordParts &parts)
{
    m_parts = parts;
    connect(parts.save, &QPushButton::clicked, this, &RecordScreen::cmdSave_Click);
    connect(parts.close, &QPushButton::clicked, this, &RecordScreen::cmdClose_Click);
    parts.dateLabel->installEventFilter(this);
    Form_Load();
    adjustSize();
    setFixedSize(sizeHint());
}

void RecordScreen::Form_Load()
{
    RecordModuleAccess(m_parts.module);
    m_parts.date->setDate(Today());
}

RecordScreen::Mode RecordScreen::mode() const
{
    const QString text = m_parts.save->text();
    if (text == QLatin1String("Edit"))
        return Mode::Edit;
    return text == QLatin1String("Update") ? Mode::Update : Mode::Save;
}

void RecordScreen::cmdSave_Click()
{
    const Mode now = mode();
    if (now == Mode::Edit) {
        m_parts.save->setText(QStringLiteral("Update"));
        setEditable(true);
        return;
    }
    if (m_parts.name->text().isEmpty()) {
        ShowMessage(QStringLiteral("Please Enter Company Name."), MsgIcon::Exclamation);
        return;
    }
    storeRecord(now == Mode::Update);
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
    // A shown record waits on its Edit button, so Enter or Space opens it.
    if (!editable)
        m_parts.save->setFocus();
}

void RecordScreen::setViewMode()
{
    m_parts.save->setText(QStringLiteral("Edit"));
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
                                 const QString &readError, const QString &notFound, const QList<ColumnField> &fields)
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
        ShowMessage(notFound, MsgIcon::Information, MsgButtons::Ok, QStringLiteral("Message"));
        return false;
    }
    // Every field is set, so that nothing of the record shown before stays on
    // screen (and goes into this one by an update).
    for (const ColumnField &f : fields) {
        const int i = row.indexOf(QLatin1String(f.column));
        fillField(f.field, i < 0 || row.isNull(i) ? QString() : row.value(i).toString());
    }
    setViewMode();
    return true;
}

bool RecordScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_parts.dateLabel && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && m_parts.dateLabel->isEnabled()) {
        Label15_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void RecordScreen::closeEvent(QCloseEvent *event)
{
    event->accept();
    ReleaseChildFrame(this);
    ReopenOriginScreen();
}
