/*
 * Lists one company's activities in a paged grid and changes them through the functions of
 * base/followups. Show gives a fresh window its company, Form_Load fills the contact and owner
 * choices, and load reads the rows once the window is shown. Add, Done and Reschedule share one
 * course: check the input, write to the database, call load, then tell the listeners through
 * changed and FollowUpsChanged. A hidden last column holds the activity's key, by which the chosen
 * row is found again in the database.
 */
#include "company/frmActivities.h"
#include "ui_frmActivities.h"

#include "base/followups/Activities.h"
#include "base/time/Clock.h"
#include "base/time/ScreenDates.h"
#include "base/followups/Contacts.h"
#include "base/session/SessionContext.h"
#include "base/session/Trail.h"
#include "company/FollowUpCommands.h"
#include "core/Grid.h"
#include "core/KeyTable.h"
#include "core/Messages.h"
#include "core/Screens.h"

#include <QHeaderView>
#include <QCoreApplication>

namespace {
QString kTitle()
{
    return QCoreApplication::translate("frmActivities", "Company Activities");
}
// In the order of the first seven columns of load's SELECT. The count, 7, is also the index of the
// hidden key column, so a new caption needs a new column before ACTID, and a new width in load.
QStringList kCaptions()
{
    return QStringList{QCoreApplication::translate("frmActivities", "Status"),  QCoreApplication::translate("frmActivities", "Due"),     QCoreApplication::translate("frmActivities", "Kind"),
                            QCoreApplication::translate("frmActivities", "Subject"), QCoreApplication::translate("frmActivities", "Contact"), QCoreApplication::translate("frmActivities", "Owner"),
                            QCoreApplication::translate("frmActivities", "Done")};
}
} // namespace

frmActivities::frmActivities(QWidget *parent) : QWidget(parent), ui(new Ui::frmActivities)
{
    ui->setupUi(this);
    SetUpGrid(ui->DG);
    ui->DG->horizontalHeader()->setStretchLastSection(true);
    ui->cboKind->addItems(ActivityKinds());
    ui->txtDue->setToolTip(QCoreApplication::translate("frmActivities", "%1 HH:MM, or %1; also the new due date of Reschedule")
                               .arg(TypedDateHint()));
    ConnectButtons<frmActivities>(this, {{ui->cmdAdd, &frmActivities::cmdAdd_Click},
                                         {ui->cmdDone, &frmActivities::cmdDone_Click},
                                         {ui->cmdReschedule, &frmActivities::cmdReschedule_Click},
                                         {ui->cmdExport, &frmActivities::cmdExport_Click},
                                         {ui->cmdClose, &frmActivities::cmdClose_Click}});
    connect(ui->cboKind, &QComboBox::currentIndexChanged, this, &frmActivities::cboKind_Change);
    // dueOr gives a function and not a widget, so whether the Due field is enabled is looked up
    // when the function is called, not when the table is built. Going on from the subject it falls
    // back to the contact, going back from the contact to the subject.
    auto *u = ui;
    // A note has no due: Enter and Escape pass its field by.
    auto dueOr = [u](QWidget *other) {
        return [u, other]() -> QWidget * { return u->txtDue->isEnabled() ? u->txtDue : other; };
    };
    InstallKeyTable(this, {
                              {u->cboKind, To(u->txtSubject), NoMove, false},
                              {u->txtSubject, dueOr(u->cboContact), To(u->cboKind), true},
                              {u->txtDue, To(u->cboContact), To(u->txtSubject), false},
                              {u->cboContact, To(u->cboOwner), dueOr(u->txtSubject), false},
                              {u->cboOwner, To(u->txtNotes), To(u->cboContact), false},
                              {u->txtNotes, To(u->cmdAdd), To(u->cboOwner), true},
                              {u->cmdAdd, NoMove, To(u->txtNotes), false},
                          });
    MakeFixedWindow(this);
}

frmActivities::~frmActivities()
{
    // The generated ui object is no QObject and has no parent to delete it; the widgets it points
    // to are children of the window.
    delete ui;
}

frmActivities *frmActivities::Show(const QString &companyId, const QString &companyName)
{
    frmActivities *screen = nullptr;
    if (ShowInstanceOf<frmActivities>(
            companyId,
            [&](frmActivities *fresh) {
                // The company must be set before Form_Load, which reads the contacts by it.
                fresh->m_companyId = companyId;
                fresh->ui->lblCompany->setText(companyName);
                fresh->Form_Load();
            },
            &screen)) {
        // A new window's rows are read once it is shown: the window system
        // maps it meanwhile, and its first paint, which waits for the window
        // system, has them.
        screen->load();
        screen->ui->cboKind->setFocus();
    }
    return screen;
}

void frmActivities::Form_Load()
{
    // The trail's line is written once the first rows are on the screen.
    AfterFirstPaint(ui->DG->viewport(), [] { RecordModuleAccess(QStringLiteral("COMPANY ACTIVITIES")); });
    // The company's contacts, and the owners the user may choose.
    QList<Contact> contacts;
    if (SqlStatus s = ReadContacts(m_companyId, &contacts); !s)
        ShowError(QCoreApplication::translate("frmActivities", "The contacts cannot be read from the database.\n\n%1").arg(s.error));
    ui->cboContact->clear();
    // The first entry has neither name nor ID, so that an activity can be added without a contact.
    ui->cboContact->addItem(QString(), QString());
    for (const Contact &c : contacts)
        ui->cboContact->addItem(c.name, c.contactId);
    FillOwnerChoice(ui->cboOwner);
    // Taken after the choices are filled, since a combo box's size hint can depend on its entries.
    setFixedSize(sizeHint());
}

// Reads the company's activities again and makes the given row current. The CASE is tried in
// order: an activity done late is shown as Done and not as overdue, one without a due has an empty
// status, and what is neither done nor overdue is Open.
void frmActivities::load(int row)
{
    // The status is shown in the user's language.
    QString sql = QStringLiteral("SELECT CASE WHEN a.DONE <> '' THEN CAST(? AS TEXT) WHEN a.DUE = '' THEN '' WHEN %1 "
                                 "THEN CAST(? AS TEXT) ELSE CAST(? AS TEXT) END, a.DUE, a.KIND, a.SUBJECT, "
                                 "COALESCE(c.PNAME, ''), a.OWNER, a.DONE, a.ACTID FROM ACTIVITIES a "
                                 "LEFT JOIN CONTACTS c ON c.CONTACTID = a.CONTACTID WHERE a.ID = ?")
                      .arg(OverdueCondition(QStringLiteral("a")));
    const QStringList states{QCoreApplication::translate("frmActivities", "Done"),
                             QCoreApplication::translate("frmActivities", "! Overdue"),
                             QCoreApplication::translate("frmActivities", "Open")};
    // The binds follow the question marks from left to right: the word for Done, those of the
    // overdue condition, the words for Overdue and Open, the company, and last the owner if that
    // condition is added. A change to the SQL must keep the two in step.
    Binds binds{states.at(0)};
    binds << OverdueBinds(Now());
    binds << states.at(1) << states.at(2);
    binds << m_companyId;
    if (!Session().seesEveryone()) {
        sql += QStringLiteral(" AND a.OWNER = ?");
        binds << Session().CurrentUser;
    }
    // ACTID settles the order of activities created at the same time, so that it stays the same
    // from page to page.
    sql += QStringLiteral(" ORDER BY a.CREATED DESC, a.ACTID DESC");
    // An eighth caption for ACTID; it is not translated because the column is hidden below.
    QStringList captions = kCaptions();
    captions << QStringLiteral("Key");
    // The due and done times in the user's locale, on screen only.
    const ScreenText shown = [](const QString &stored) { return ActivityScreenText(stored); };
    // Columns 1 and 6 are Due and Done, counted from 0 as in the SELECT.
    if (SqlStatus s = FillPagedGrid(ui->DG, sql, binds, captions, {{1, shown}, {6, shown}}); !s)
        ShowError(QCoreApplication::translate("frmActivities", "The activities cannot be read from the database.\n\n%1").arg(s.error));
    ui->DG->setColumnHidden(int(kCaptions().size()), true);
    // Due is wide enough for a date and a time in any language, the status
    // for its longest word.
    qsizetype status = 0;
    for (const QString &state : states)
        status = qMax(status, state.size());
    // With the English words the longest is "! Overdue" with 9 characters, which gives a status
    // width of 12; words of 7 characters or fewer give the least width, 10.
    SizeGridColumns(ui->DG, kCaptions(), {int(qMax<qsizetype>(10, status + 3)), 21, 9, 25, 14, 18, 16});
    ui->DG->setSelectionBehavior(QAbstractItemView::SelectRows);
    QAbstractItemModel *model = ui->DG->model();
    // The row chosen before stays chosen, though it lies past the first page.
    while (model->rowCount() <= row && model->canFetchMore({}))
        model->fetchMore({});
    // Asked for row 5 when 4 rows are left, it takes the last, index 3. An empty list gets no
    // current row, and chosenActivity then shows its message.
    if (model->rowCount() > 0)
        ui->DG->setCurrentIndex(model->index(qMin(row, model->rowCount() - 1), 0));
}

// A note is stored without a due, so a date typed before the kind was changed is cleared as well
// as locked.
void frmActivities::cboKind_Change(int)
{
    const bool note = ui->cboKind->currentText() == NoteKind;
    ui->txtDue->setEnabled(!note);
    if (note)
        ui->txtDue->clear();
}

// due is written only on success, so after false the caller's value is untouched.
bool frmActivities::typedDue(QString *due)
{
    const std::optional<QString> typed = DueFromTypedText(ui->txtDue->text());
    if (!typed) {
        ShowMessage(QCoreApplication::translate("frmActivities", "The due date is not a date. Type it as %1, or %1 HH:MM.")
                        .arg(TypedDateHint()),
                    MsgIcon::Exclamation, MsgButtons::Ok, kTitle());
        // The wrong text is selected whole, so that typing replaces it.
        ui->txtDue->setFocus();
        ui->txtDue->selectAll();
        return false;
    }
    *due = *typed;
    return true;
}

void frmActivities::cmdAdd_Click()
{
    // Blanks alone count as no subject. The trimming serves this test; the subject is handed on as
    // typed.
    if (ui->txtSubject->text().trimmed().isEmpty()) {
        ShowMessage(QCoreApplication::translate("frmActivities", "Please enter the subject of the activity."), MsgIcon::Exclamation, MsgButtons::Ok,
                    kTitle());
        ui->txtSubject->setFocus();
        return;
    }
    Activity a;
    a.kind = ui->cboKind->currentText();
    // For a note typedDue is not called, and a.due stays empty.
    if (a.kind != NoteKind && !typedDue(&a.due))
        return;
    a.companyId = m_companyId;
    a.contactId = ui->cboContact->currentData().toString();
    a.subject = ui->txtSubject->text();
    a.notes = ui->txtNotes->toPlainText();
    a.owner = ChosenOwner(ui->cboOwner);
    a.createdBy = Session().CurrentUser;
    // After a failure the fields keep what was typed, so that the user can try again.
    if (SqlStatus s = AddActivity(&a); !s) {
        ShowError(QCoreApplication::translate("frmActivities", "The activity was not added.\n\n%1").arg(s.error));
        return;
    }
    // The kind, contact and owner stay chosen for the next activity.
    ui->txtSubject->clear();
    ui->txtDue->clear();
    ui->txtNotes->clear();
    load();
    // Told after the write and the reload: changed reaches those connected to this window,
    // FollowUpsChanged the main window.
    emit changed();
    FollowUpsChanged();
    ui->cboKind->setFocus();
}

// An empty result means that no row is current and the user has been told; callers just return.
QString frmActivities::chosenActivity()
{
    const QModelIndex at = ui->DG->currentIndex();
    if (!at.isValid()) {
        ShowMessage(QCoreApplication::translate("frmActivities", "Please select an activity."), MsgIcon::Information, MsgButtons::Ok, kTitle());
        return QString();
    }
    return ui->DG->model()->index(at.row(), int(kCaptions().size())).data().toString();
}

void frmActivities::cmdDone_Click()
{
    const QString id = chosenActivity();
    if (id.isEmpty())
        return;
    // Read before load, which fills the grid anew; load then puts the choice back on the same row.
    const int row = ui->DG->currentIndex().row();
    if (SqlStatus s = MarkActivityDone(id); !s) {
        ShowError(QCoreApplication::translate("frmActivities", "The activity was not marked done.\n\n%1").arg(s.error));
        return;
    }
    load(row);
    ui->DG->setFocus();
    emit changed();
    FollowUpsChanged();
}

void frmActivities::cmdReschedule_Click()
{
    const QString id = chosenActivity();
    if (id.isEmpty())
        return;
    // The key is looked up first, so without a chosen activity the Due field is not checked at
    // all.
    QString due;
    if (!typedDue(&due))
        return;
    const int row = ui->DG->currentIndex().row();
    if (SqlStatus s = RescheduleActivity(id, due); !s) {
        ShowError(QCoreApplication::translate("frmActivities", "The activity was not rescheduled.\n\n%1").arg(s.error));
        return;
    }
    // Cleared so that the same due is not given to the next activity by mistake.
    ui->txtDue->clear();
    load(row);
    ui->DG->setFocus();
    emit changed();
    FollowUpsChanged();
}

void frmActivities::cmdExport_Click()
{
    // Only the window is handed over, neither the company nor the chosen row.
    ExportActivities(this);
}

void frmActivities::cmdClose_Click()
{
    close();
}
