#include "common/TestSupport.h"

#include "core/KeyTable.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

class tst_keys : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void upperCasesTypedLettersOnly();
    void enterAndEscapeMoveAndPassOn();
    void enterPressesFocusedAndDefaultButtons();
    void maskedAsAsterisksOnce();

private:
    QWidget *screen = nullptr;
    QLineEdit *name = nullptr, *phone = nullptr;
    QPlainTextEdit *notes = nullptr;
    QPushButton *save = nullptr;
    int saves = 0;
};

void tst_keys::init()
{
    InstallDesktopConventions();
    screen = new QWidget;
    auto *layout = new QVBoxLayout(screen);
    name = new QLineEdit;
    phone = new QLineEdit;
    notes = new QPlainTextEdit;
    save = new QPushButton(QStringLiteral("Save"));
    for (QWidget *w : std::initializer_list<QWidget *>{name, phone, notes, save})
        layout->addWidget(w);
    saves = 0;
    QObject::connect(save, &QPushButton::clicked, screen, [this] { ++saves; });
    InstallKeyTable(screen, {
                                {name, To(phone), NoMove, true},
                                {phone, To(notes), To(name), false},
                                {notes, To(save), To(phone), true},
                                {save, NoMove, To(notes), false},
                            });
    screen->show();
    screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(screen));
}

void tst_keys::cleanup()
{
    delete screen;
    screen = nullptr;
}

void tst_keys::upperCasesTypedLettersOnly()
{
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("acme co. 1z{"));
    QCOMPARE(name->text(), QStringLiteral("ACME CO. 1Z{"));
    QTest::keyClicks(phone, QStringLiteral("02-abc"));
    QCOMPARE(phone->text(), QStringLiteral("02-abc"));
    // Pasted text stays as pasted.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted text"));
    name->clear();
    name->paste();
    QCOMPARE(name->text(), QStringLiteral("pasted text"));
}

void tst_keys::enterAndEscapeMoveAndPassOn()
{
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Escape);
    QVERIFY(name->hasFocus()); // no move
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(phone->hasFocus());
    QTest::keyClick(phone, Qt::Key_Return);
    QVERIFY(notes->hasFocus());
    QTest::keyClicks(notes, QStringLiteral("line"));
    // Enter in a box of several lines breaks the line and moves on.
    QTest::keyClick(notes, Qt::Key_Return);
    QVERIFY(save->hasFocus());
    QCOMPARE(notes->toPlainText(), QStringLiteral("LINE\n"));
    QCOMPARE(saves, 0);
    QTest::keyClick(save, Qt::Key_Escape);
    QVERIFY(notes->hasFocus());
    QTest::keyClick(notes, Qt::Key_Escape);
    QVERIFY(phone->hasFocus());
}

void tst_keys::enterPressesFocusedAndDefaultButtons()
{
    save->setFocus();
    QTest::keyClick(save, Qt::Key_Return);
    QCOMPARE(saves, 1);
    QTest::keyClick(save, Qt::Key_Enter);
    QCOMPARE(saves, 2);
    // A default button takes Enter from a field of a window that is no dialog.
    save->setDefault(true);
    auto *other = new QLineEdit(screen);
    screen->layout()->addWidget(other);
    other->show();
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Return);
    QCOMPARE(saves, 3);
    // ... but not from a box of several lines.
    notes->setFocus();
    QTest::keyClick(notes, Qt::Key_Return);
    QCOMPARE(saves, 3);
}

void tst_keys::maskedAsAsterisksOnce()
{
    // A masked field shows one "*" a character, also when the conventions
    // are installed again, and with no application style sheet, which would
    // put every widget through its rules on every paint.
    InstallDesktopConventions();
    QLineEdit password;
    password.setEchoMode(QLineEdit::Password);
    password.setText(QStringLiteral("s3cret"));
    QCOMPARE(password.displayText(), QStringLiteral("******"));
    QCOMPARE(qApp->styleSheet(), QString());
}

QTEST_MAIN(tst_keys)
#include "tst_keys.moc"
