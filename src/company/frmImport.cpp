#include "company/frmImport.h"
#include "ui_frmImport.h"

#include "core/ExportCommand.h"
#include "core/Messages.h"
#include "core/Screens.h"
#include "base/session/Trail.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressDialog>

namespace {
const QString kKelvo = QStringLiteral("Kelvo System");
constexpr char kDelimiters[] = {',', ';', '\t', '|'};
constexpr int kPreviewRows = 20;
// The rows the mapping table has in each of its two columns.
constexpr int kMappingRows = 9;

// "1 row", "3 rows": a count with its noun.
QString counted(qsizetype n, const char *one, const char *many)
{
    return QLocale::system().toString(static_cast<qlonglong>(n)) + QLatin1Char(' ') +
           QLatin1String(n == 1 ? one : many);
}
} // namespace

frmImport::frmImport(QWidget *parent) : QWidget(parent), ui(new Ui::frmImport)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    const auto &fields = ImportFields();
    QWidget *previous = ui->cboDefaultAcct;
    for (int f = 0; f < fields.size(); ++f) {
        auto *label = new QLabel(fields.at(f).caption + QLatin1Char(':'), ui->fraMapping);
        auto *combo = new QComboBox(ui->fraMapping);
        combo->setObjectName(QStringLiteral("cbo") + fields.at(f).column);
        combo->setMinimumContentsLength(18);
        label->setBuddy(combo);
        combo->setAccessibleName(fields.at(f).caption);
        const int row = f % kMappingRows, col = (f / kMappingRows) * 2;
        ui->layoutMapping->addWidget(label, row, col);
        ui->layoutMapping->addWidget(combo, row, col + 1);
        connect(combo, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_filling)
                showPreview();
        });
        setTabOrder(previous, combo);
        previous = combo;
        cboMap << combo;
    }
    setTabOrder(previous, ui->DGPreview);
    setTabOrder(ui->DGPreview, ui->lstProblems);
    setTabOrder(ui->lstProblems, ui->cmdImport);
    setTabOrder(ui->cmdImport, ui->cmdClose);

    ui->DGPreview->setColumnCount(static_cast<int>(fields.size()));
    QStringList captions;
    for (const ImportField &f : fields)
        captions << f.caption;
    ui->DGPreview->setHorizontalHeaderLabels(captions);
    ui->DGPreview->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->DGPreview->setWordWrap(false);

    connect(ui->cmdBrowse, &QPushButton::clicked, this, &frmImport::cmdBrowse_Click);
    connect(ui->cboDelimiter, &QComboBox::activated, this, &frmImport::cboDelimiter_Click);
    connect(ui->cboDefaultAcct, &QComboBox::currentIndexChanged, this, [this] { showPreview(); });
    connect(ui->cmdImport, &QPushButton::clicked, this, &frmImport::cmdImport_Click);
    connect(ui->cmdClose, &QPushButton::clicked, this, &frmImport::cmdClose_Click);
    Form_Load();
}

frmImport::~frmImport()
{
    delete ui;
}

frmImport *frmImport::Show()
{
    const bool wasOpen = ExistingInstance<frmImport>() != nullptr;
    frmImport *screen = OpenInstance<frmImport>();
    ShowInFront(screen);
    if (!wasOpen)
        screen->cmdBrowse_Click();
    return screen;
}

void frmImport::Form_Load()
{
    SetMainWindowEnabled(false);
    ui->lblSummary->setText(QStringLiteral("Choose a CSV file whose first line names its columns."));
}

void frmImport::closeEvent(QCloseEvent *event)
{
    SetMainWindowEnabled(true);
    event->accept();
}

void frmImport::cmdClose_Click()
{
    close();
}

void frmImport::cmdBrowse_Click()
{
    QFileDialog dialog(this, QStringLiteral("Import Companies"),
                       ui->txtFile->text().isEmpty() ? QDir::homePath() : ui->txtFile->text(),
                       QStringLiteral("CSV files (*.csv *.txt);;All files (*)"));
    dialog.setObjectName(QStringLiteral("dlgImportFile"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        OpenFile(dialog.selectedFiles().constFirst());
}

bool frmImport::OpenFile(const QString &fileName)
{
    QString error;
    QByteArray data;
    if (!ReadImportFile(fileName, &data, &error)) {
        ShowError(error);
        return false;
    }
    m_data = data;
    ui->txtFile->setText(QDir::toNativeSeparators(fileName));
    const char sniffed = CsvReader::sniffDelimiter(m_data);
    for (int i = 0; i < 4; ++i)
        if (kDelimiters[i] == sniffed)
            ui->cboDelimiter->setCurrentIndex(i);
    parse();
    return true;
}

char frmImport::delimiter() const
{
    const int i = ui->cboDelimiter->currentIndex();
    return i >= 0 && i < 4 ? kDelimiters[i] : ',';
}

void frmImport::cboDelimiter_Click(int)
{
    if (!m_data.isEmpty())
        parse();
}

void frmImport::parse()
{
    m_table = ParseImportTable(m_data, delimiter());
    const QList<int> matched = MatchHeaders(m_table.headers);
    m_filling = true;
    for (int f = 0; f < cboMap.size(); ++f) {
        QComboBox *combo = cboMap.at(f);
        combo->clear();
        combo->addItem(QStringLiteral("(none)"), -1);
        for (int h = 0; h < m_table.headers.size(); ++h)
            combo->addItem(
                m_table.headers.at(h).isEmpty() ? QStringLiteral("(column %1)").arg(h + 1) : m_table.headers.at(h), h);
        combo->setCurrentIndex(matched.at(f) + 1);
    }
    m_filling = false;
    ui->lstProblems->clear();
    ui->cmdImport->setEnabled(!m_table.records.isEmpty());
    ui->lblSummary->setText(QStringLiteral("%1 in the file.").arg(counted(m_table.records.size(), "row", "rows")));
    showPreview();
}

ImportOptions frmImport::options() const
{
    ImportOptions o;
    o.mapping.clear();
    for (QComboBox *combo : cboMap)
        o.mapping << (combo->currentData().isValid() ? combo->currentData().toInt() : -1);
    o.defaultAccountType = ui->cboDefaultAcct->currentText();
    return o;
}

void frmImport::showPreview()
{
    const ImportOptions o = options();
    const int rows = static_cast<int>(qMin<qsizetype>(kPreviewRows, m_table.records.size()));
    ui->DGPreview->setRowCount(rows);
    QStringList lines;
    for (int r = 0; r < rows; ++r) {
        const CsvRecord &record = m_table.records.at(r);
        lines << QString::number(record.line);
        const QStringList values = StoredValues(record, o);
        for (int c = 0; c < values.size(); ++c) {
            auto *item = new QTableWidgetItem(QString(values.at(c)).replace(QLatin1Char('\n'), QChar(0x21B5)));
            item->setToolTip(values.at(c));
            ui->DGPreview->setItem(r, c, item);
        }
    }
    ui->DGPreview->setVerticalHeaderLabels(lines);
    ui->DGPreview->resizeColumnsToContents();
    ui->lstProblems->clear();
}

void frmImport::cmdImport_Click()
{
    const ImportOptions o = options();
    if (o.mapping.value(ImportFieldIndex(QStringLiteral("CNAME")), -1) < 0) {
        ShowMessage(QStringLiteral("Please choose the column that holds the company name."), MsgIcon::Exclamation,
                    MsgButtons::Ok, kKelvo);
        return;
    }
    ImportCheck check;
    if (SqlStatus s = CheckImport(m_table, o, &check); !s) {
        ShowError(QStringLiteral("The file was not imported; nothing was stored.\n\n%1").arg(s.error));
        return;
    }
    // Every row that needs a decision is listed before anything is written.
    ui->lstProblems->clear();
    for (const ImportProblem &p : check.invalid)
        ui->lstProblems->addItem(QStringLiteral("Line %1: %2").arg(p.line).arg(p.reason));
    for (const ImportProblem &p : check.duplicates)
        ui->lstProblems->addItem(QStringLiteral("Line %1: %2: %3").arg(p.line).arg(p.name, p.reason));

    if (!check.invalid.isEmpty()) {
        if (check.rows.isEmpty()) {
            ShowMessage(QStringLiteral("No row of the file can be stored; the reasons are listed."),
                        MsgIcon::Exclamation, MsgButtons::Ok, kKelvo);
            return;
        }
        if (ShowMessage(QStringLiteral("%1 cannot be stored; %2 listed with %3 line and reason. Import the other %4?")
                            .arg(counted(check.invalid.size(), "row", "rows"),
                                 check.invalid.size() == 1 ? QStringLiteral("it is") : QStringLiteral("they are"),
                                 check.invalid.size() == 1 ? QStringLiteral("its") : QStringLiteral("their"),
                                 counted(check.rows.size(), "row", "rows")),
                        MsgIcon::Exclamation, MsgButtons::YesNo, kKelvo) != MsgResult::Yes)
            return;
    }
    bool skip = false;
    if (!check.duplicates.isEmpty()) {
        const MsgResult answer =
            ShowMessage(check.duplicates.size() == 1
                            ? QStringLiteral("1 row names a company that is already stored or named twice in the "
                                             "file; it is listed. Skip it?\n\nYes skips it, No imports it anyway.")
                            : QStringLiteral("%1 rows name a company that is already stored or named twice in the "
                                             "file; they are listed. Skip them?\n\nYes skips them, No imports them "
                                             "anyway.")
                                  .arg(QLocale::system().toString(static_cast<qlonglong>(check.duplicates.size()))),
                        MsgIcon::Question, MsgButtons::YesNoCancel, kKelvo);
        if (answer == MsgResult::Cancel)
            return;
        skip = answer == MsgResult::Yes;
    }

    QProgressDialog progress(QStringLiteral("Importing companies..."), QStringLiteral("Cancel"), 0,
                             static_cast<int>(check.rows.size()), this);
    SetUpProgressDialog(progress, QStringLiteral("dlgImportProgress"));
    const ImportResult result = WriteImport(check, skip, [&progress](int written, int total) {
        progress.setMaximum(total);
        progress.setValue(written);
        return !progress.wasCanceled();
    });
    progress.close();
    RecordModuleAccess(QStringLiteral("IMPORT"), ImportRemarks(result.imported));

    if (result.cancelled) {
        ShowMessage(QStringLiteral("The import was cancelled; nothing was stored."), MsgIcon::Information,
                    MsgButtons::Ok, kKelvo);
        return;
    }
    if (!result.ok) {
        ShowError(QStringLiteral("The file was not imported; nothing was stored.\n\n%1").arg(result.error));
        return;
    }
    QString text = QStringLiteral("%1 imported.").arg(counted(result.imported, "company", "companies"));
    if (result.skipped > 0)
        text += QStringLiteral(" %1 skipped.").arg(counted(result.skipped, "duplicate", "duplicates"));
    if (!check.invalid.isEmpty())
        text += QStringLiteral(" %1 could not be stored.").arg(counted(check.invalid.size(), "row", "rows"));
    ShowMessage(text, MsgIcon::Information, MsgButtons::Ok, kKelvo);
    close();
}
