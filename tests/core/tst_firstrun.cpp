/*
 * Drives the first-run dialog without a user, typing into its fields and clicking its button,
 * first with two passwords that differ and then with equal ones. Both attempts use the same dialog
 * object, so the second also shows that a refusal leaves it usable.
 */
#include "common/Controls.h"
#include "base/db/FunctionMod.h"
#include "core/KeyTable.h"
#include "core/Messages.h"
#include "base/app/Settings.h"
#include "core/frmFirstRun.h"

#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

// The first-run window: where the database will be, the password twice.
class tst_firstrun : public QObject
{
    Q_OBJECT
private slots:
    void createsDatabaseAfterMatchingPasswords();
};

void tst_firstrun::createsDatabaseAfterMatchingPasswords()
{
    QTemporaryDir dir;
    // Set before the dialog is built, because its path label is read right after construction.
    SetAppFolder(dir.path());
    QStringList shown;
    SetMessageResponder([&](const ShownMessage &m) {
        shown << m.text;
        return MsgResult::Ok;
    });

    frmFirstRun first;
    QVERIFY(Ctl<QLabel>(&first, "lblPath")->text().endsWith(QStringLiteral("Pardo.mdb")));
    QCOMPARE(Ctl<QLineEdit>(&first, "txtPassword")->echoMode(), QLineEdit::Password);
    QCOMPARE(Ctl<QLineEdit>(&first, "txtConfirm")->echoMode(), QLineEdit::Password);
    Ctl<QLineEdit>(&first, "txtPassword")->setText(QStringLiteral("one"));
    Ctl<QLineEdit>(&first, "txtConfirm")->setText(QStringLiteral("two"));
    Ctl<QPushButton>(&first, "cmdCreate")->click();
    QCOMPARE(shown.size(), 1);
    QVERIFY(Ctl<QLineEdit>(&first, "txtPassword")->text().isEmpty() &&
            Ctl<QLineEdit>(&first, "txtConfirm")->text().isEmpty());
    QVERIFY(!DatabaseExists());
    // Rejected is also a QDialog's initial result, so this proves only that the dialog was not
    // accepted.
    QCOMPARE(first.result(), int(QDialog::Rejected));

    Ctl<QLineEdit>(&first, "txtPassword")->setText(QStringLiteral("pw1"));
    Ctl<QLineEdit>(&first, "txtConfirm")->setText(QStringLiteral("pw1"));
    Ctl<QPushButton>(&first, "cmdCreate")->click();
    // Still the one message from the mismatch: the successful attempt shows none.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(first.result(), int(QDialog::Accepted));
    QVERIFY(DatabaseExists());
    QCOMPARE(ScrambleKey().size(), 12);
    QVERIFY(OpenDatabase());
    QSqlRecord row;
    bool found = false;
    QVERIFY(ReadFirstRow(QStringLiteral("SELECT UserPass, State FROM sysusers WHERE UserName = 'ADMINISTRATOR'"), {},
                         &row, &found));
    QVERIFY(found);
    QVERIFY(VerifyPassword(row.value(0).toString(), QStringLiteral("pw1")));
    QCOMPARE(row.value(1).toInt(), 0);
    // Closed before dir goes out of scope and deletes the folder.
    CloseDatabase();
    // The responder captures the local list by reference, so it must not outlive this function.
    SetMessageResponder({});
}

QTEST_MAIN(tst_firstrun)
#include "tst_firstrun.moc"
