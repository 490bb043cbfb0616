/*
 * Shows one row of the log table in a fixed-size window of its own. The constructor builds the
 * window, disables the log browser if one is open and centres itself on the primary screen;
 * displaydata has to be called afterwards to fill the fields. Closing the window enables the
 * browser again and brings it forward, so Form_Load and closeEvent are a pair.
 */
#include "logs/frmLogViewer.h"
#include "ui_frmLogViewer.h"

#include "core/Screens.h"
#include "base/db/Sql.h"
#include "logs/frmLog.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

frmLogViewer::frmLogViewer(QWidget *parent) : QWidget(parent), ui(new Ui::frmLogViewer)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    connect(ui->cmdClose, &QPushButton::clicked, this, &frmLogViewer::cmdClose_Click);
    Form_Load();
    // The size has to be settled before the move, which centres by the window's own rect: on a
    // free area of 1920 by 1080 at 0,0 a window of 600 by 400 goes to 660,340.
    adjustSize();
    setFixedSize(sizeHint());
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

frmLogViewer::~frmLogViewer()
{
    delete ui;
}

void frmLogViewer::Form_Load()
{
    if (frmLog *browser = ExistingInstance<frmLog>())
        browser->setEnabled(false);
}

bool frmLogViewer::displaydata(const QString &key)
{
    QSqlRecord row;
    bool found = false;
    // A failed read and a missing row both end here, before a field is touched. The key is bound,
    // not written into the SQL text.
    if (!ReadFirstRow(QStringLiteral("SELECT * FROM log WHERE %1 = ?").arg(Col(QStringLiteral("Key"))), {key}, &row,
                      &found) ||
        !found)
        return false;
    // A value that is empty in the row leaves its field as it was.
    auto fill = [&row](const char *column, auto setText) {
        const QVariant v = row.value(QLatin1String(column));
        if (!v.isNull() && !v.toString().isEmpty())
            setText(v.toString());
    };
    fill("User", [this](const QString &t) { ui->lblUser->setText(t); });
    fill("Date", [this](const QString &t) { ui->lblDate->setText(t); });
    fill("module", [this](const QString &t) { ui->rtbLogs->setPlainText(t); });
    fill("Login", [this](const QString &t) { ui->lblLogin->setText(t); });
    fill("logout", [this](const QString &t) { ui->lblLogout->setText(t); });
    return true;
}

void frmLogViewer::cmdClose_Click()
{
    close();
}

void frmLogViewer::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (frmLog *browser = ExistingInstance<frmLog>()) {
        browser->setEnabled(true);
        browser->activateWindow();
    }
}
