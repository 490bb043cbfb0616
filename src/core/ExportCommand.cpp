/*
 * Exports a company list to an Excel or CSV file chosen by the user. ExportList asks for the name,
 * lets ConfirmedSaveName add the suffix, records the export and then runs ExportListToFile, whose
 * callback drives the progress dialog and carries Cancel back. One message at the end gives the
 * outcome. Progress dialogs set up here share the delay in g_progressDelay.
 */
#include "core/ExportCommand.h"

#include "base/app/FileSave.h"

#include "base/time/Clock.h"
#include "core/Messages.h"
#include "base/session/Trail.h"

#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QLocale>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QCoreApplication>

namespace {
// In milliseconds; a dialog reads it when SetUpProgressDialog runs, so a later change does not
// reach it.
int g_progressDelay = 800;
} // namespace

int ProgressDialogDelay()
{
    return g_progressDelay;
}

void SetProgressDialogDelay(int ms)
{
    g_progressDelay = ms;
}

namespace {
// What the two exports of a list differ in.
struct ExportKind {
    QString dialogTitle, filter, suffix, trail;
};

ExportKind exportKind(ExportFormat format)
{
    if (format == ExportFormat::Xlsx)
        return {QCoreApplication::translate("ExportCommand", "Export to Excel"), QCoreApplication::translate("ExportCommand", "Excel files (*.xlsx);;All files (*)"),
                QStringLiteral("xlsx"), QStringLiteral("EXPORT EXCEL ")};
    return {QCoreApplication::translate("ExportCommand", "Export to CSV"), QCoreApplication::translate("ExportCommand", "CSV files (*.csv);;All files (*)"),
            QStringLiteral("csv"), QStringLiteral("EXPORT ")};
}
} // namespace

QString DefaultExportFileName(CompanyList list, ExportFormat format)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    // The multi-argument arg() fills all places in one pass, so a "%2" inside the list's name
    // would stay as it is.
    return QDir(folder).filePath(QStringLiteral("%1 %2.%3")
                                     .arg(ListDefinition(list).name, Today().toString(QStringLiteral("yyyy-MM-dd")),
                                          exportKind(format).suffix));
}

void ExportList(QWidget *list, CompanyList which, ExportFormat format)
{
    const CompanyListDefinition def = ListDefinition(which);
    const ExportKind kind = exportKind(format);
    QFileDialog dialog(list, kind.dialogTitle, DefaultExportFileName(which, format), kind.filter);
    dialog.setObjectName(QStringLiteral("dlgExportFile"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The suffix is added here rather than by the dialog, which would add it
    // to the name of a device (/dev/null) as well.
    const QString fileName = ConfirmedSaveName(dialog.selectedFiles().constFirst(), kind.suffix);
    if (fileName.isEmpty())
        return;

    // Recorded before writing starts, so cancelled and failed exports are in the trail too;
    // leaving the file dialog or refusing to overwrite is not.
    RecordModuleAccess(kind.trail + def.tag);
    // A range of 0 to 0 shows a busy bar until the callback gives the real total.
    QProgressDialog progress(QCoreApplication::translate("ExportCommand", "Exporting %1...").arg(def.name), QCoreApplication::translate("ExportCommand", "Cancel"), 0, 0, list);
    SetUpProgressDialog(progress, QStringLiteral("dlgExportProgress"));
    const ExportResult result = ExportListToFile(
        which, fileName,
        [&progress](qint64 written, qint64 total) {
            // The dialog counts in int, so larger numbers are capped: a total of 3,000,000,000
            // becomes 2,147,483,647.
            progress.setMaximum(static_cast<int>(qMin<qint64>(total, INT_MAX)));
            progress.setValue(static_cast<int>(qMin<qint64>(written, INT_MAX)));
            // setValue() on a window-modal dialog handles pending events, so a click on Cancel is
            // seen here.
            return !progress.wasCanceled();
        },
        format);
    progress.close();

    if (result.cancelled)
        ShowMessage(QCoreApplication::translate("ExportCommand", "The export was cancelled; no file was written."), MsgIcon::Information);
    else if (!result.ok)
        ShowError(QCoreApplication::translate("ExportCommand", "The list was not exported.\n\n%1").arg(result.error));
    else
        ShowMessage(QCoreApplication::translate("ExportCommand", "%1 %2 written to %3.")
                        .arg(QLocale().toString(result.rows),
                             result.rows == 1 ? QCoreApplication::translate("ExportCommand", "row was") : QCoreApplication::translate("ExportCommand", "rows were"),
                             QDir::toNativeSeparators(fileName)),
                    MsgIcon::Information);
}

QString ConfirmedSaveName(const QString &chosen, const QString &suffix)
{
    const QString name = WithDefaultSuffix(chosen, suffix);
    const QFileInfo target(name);
    // The file dialog has already asked about the name as chosen, so the question is put only when
    // the suffix changed it, as when "list" became "list.csv". isSymLink() also catches a link
    // whose target is missing, for which exists() is false.
    if (name != chosen && (target.exists() || target.isSymLink())
        && ShowMessage(QCoreApplication::translate("ExportCommand", "%1 already exists.\nDo you want to replace it?").arg(QDir::toNativeSeparators(name)),
                       MsgIcon::Exclamation, MsgButtons::YesNo) != MsgResult::Yes)
        return QString();
    return name;
}

void SetUpProgressDialog(QProgressDialog &progress, const QString &objectName)
{
    progress.setObjectName(objectName);
    progress.setWindowTitle(AppTitle);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(ProgressDialogDelay());
    // With auto reset, reaching the maximum would reset and hide the dialog while the export may
    // still be running.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
}
