#pragma once
// The form of the two record screens (Company Information, Company Sales
// Information): one stored row, for entry and for editing, shown as a child
// window of the main window.
//
// The Save button names the mode: "Save" for a new record, "Edit" while a
// stored record is only shown (the fields disabled, the button focused, so
// that Enter or Space opens it), "Update" once Edit has opened the fields.
// A stored record without a date of agreement shows its picker disabled; a
// click on the picker's label enables it (what a disabled picker stores is
// the screen's rule). A save or an update runs in one transaction: every row
// is stored or none. The screen keeps its own form (.ui), key table,
// messages and the statements of its save and update; it hands its controls
// and messages over in a RecordParts and its columns in a field list.
// Closing the screen while its fields differ from what is stored asks
// whether to save them first (Yes stores as Save or Update does, Cancel keeps
// the screen). Closing takes its frame in the main window with it and reopens
// the list or search that opened it (ReopenOriginScreen).
//
// The fields lie in a scroll area, the Save and Close buttons below it: a
// screen larger than the room the main window gives it shows scroll bars and
// keeps its buttons in view; otherwise it has its fixed size.
#include "base/db/Sql.h"
#include "core/Screens.h"
#include "base/history/History.h"

#include <QList>
#include <QString>
#include <QWidget>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

// A column of the stored row and the field that shows it: a line, a
// multi-line box, the edit text of a list box, a label, or the date picker.
struct ColumnField {
    const char *column;
    QWidget *field;
};

// The controls that the form works with.
struct RecordParts {
    QString module;    // the activity trail's tag of the screen
    QPushButton *save; // Save, Edit or Update
    QPushButton *close;
    QPushButton *history;   // the record's history: a stored record shown (Edit mode)
    QLineEdit *name;        // the company name: a record without one is not stored
    QLabel *id;             // the stored record's ID
    QLabel *dateLabel;      // a click enables the date picker
    QDateEdit *date;        // the date of agreement
    QList<QWidget *> parts; // enabled to edit, disabled while a record is shown
    // What a save and an update report; a failure's %1 is the reason.
    QString notSaved, saved, notUpdated, updated;
    // The stored row's columns and the fields that show them.
    QList<ColumnField> fields;
    // Asked when the screen closes with fields that differ from what is stored.
    QString saveChanges;
};

// A field's text as stored: an empty field is the empty text, never a null.
QString StoredText(const QString &text);

// Changes the first row of table with that ID, with a history line for each
// field it changes (base/History.h); a row no longer there fails with gone.
SqlStatus ChangeStoredRow(const QString &table, const QString &id, const Fields &fields, const QString &gone);

class RecordScreen : public QWidget, public FitsRoom
{
    Q_OBJECT
public:
    enum class Mode { Save, Edit, Update };
    Mode mode() const;

    // Records the opening in the activity trail and puts today's date in the
    // picker.
    void Form_Load();
    // Edit opens the fields (the mode becomes Update); Save and Update check
    // the company name ("Please Enter Company Name.") and store the record.
    void cmdSave_Click();
    void cmdClose_Click();
    // The click on the date's label: enables the picker.
    void Label15_Click();
    // "History...": the record's changes (core/Screens.h: OpenHistory).
    void cmdHistory_Click();
    // Edit > Undo Last Save: puts back the values that the last save in this
    // window replaced, as an edit of its own, unless another save changed one
    // of the fields since (the message names the field and the user).
    void UndoLastSave();
    // Whether this window has a save to undo.
    bool canUndoSave() const { return !m_lastSave.isEmpty(); }

    // Whether the fields differ from the record as stored (for a new record:
    // from the empty screen). A shown record (Edit mode) never does.
    bool hasUnsavedChanges() const;

    // Shrinks the screen to the room given, with scroll bars over its
    // fields, when it is larger; else it keeps its own size.
    void fitInto(const QSize &room) override;
    // The fixed size: what the screen shows of its fields and its buttons.
    QSize sizeHint() const override { return m_fittedSize; }

protected:
    explicit RecordScreen(QWidget *parent = nullptr);

    // For the screen's constructor, after its form and key table are set up:
    // connects Save, Close and the date's label, loads the screen and fixes
    // its size.
    void setUpRecord(const RecordParts &parts);

    // The statements of a save (a new record under a newly generated ID) and
    // of an update (the record shown, by its ID). They run in one
    // transaction, so that every row is stored or none.
    virtual SqlStatus addRows(const QString &id) = 0;
    virtual SqlStatus changeRows(const QString &id) = 0;
    // Before a save or an update: false stops it (nothing is reported here).
    virtual bool confirmStore(bool update);
    // Shows the stored record of that ID again, after another window or an
    // undo changed it.
    virtual void showAgain(const QString &id) = 0;
    // After a save or an update that stored the record.
    virtual void recordStored();

    // Shows the first row of table whose column equals value (a bound
    // parameter) in the fields, every field set: a column without a value
    // empties its field, and disables the date picker. A read that fails
    // shows readError and the database's reason; a miss shows notFound.
    // Returns whether a row was shown; it is shown in Edit mode.
    bool showStoredRow(const QString &table, const QString &column, const QString &value, const QString &readError,
                       const QString &notFound);

    // Edit mode: the record is shown, not editable.
    void setViewMode();
    void setEditable(bool editable);
    // The date picker's own state, whatever the frame around it.
    bool pickerEnabled() const;

    void closeEvent(QCloseEvent *event) override;

private:
    // Save or Update: checks the company name, confirmStore, then stores the
    // record and runs recordStored. Returns whether it was stored.
    bool storeShown();
    // Runs addRows or changeRows and reports; success leaves the record in
    // Edit mode.
    bool storeRows(bool update);
    // What the fields show, one text a field, to compare with the record
    // as stored.
    QStringList shownValues() const;
    void markStored();
    // Moves the form's fields into the scroll area, its buttons below.
    void putFieldsInScrollArea();

    RecordParts m_parts{};
    QStringList m_stored;
    QScrollArea *m_scroll = nullptr;
    QSize m_naturalSize;
    QSize m_fittedSize;
    // The key of the last save made in this window, for Undo Last Save.
    QString m_lastSave;
    // What the save button does now; its caption is translated, so the mode
    // is kept apart from it.
    Mode m_mode = Mode::Save;
};
