/*
 * Takes a CSV file from disk to stored companies: the text is split into a table, its columns are
 * mapped to fields, the first rows are previewed, and the whole file is checked before anything is
 * written. The lists on the screen hold the choices; options() reads them afresh for each preview
 * and each import. Opening a file sets the delimiter, then parse() rebuilds the table and the
 * mapping, then the preview follows. m_filling holds back the previews that parse() would
 * otherwise set off while it fills the lists. The main window is disabled from Form_Load until the
 * close event.
 */
#include "company/frmImport.h"
#include "ui_frmImport.h"

#include "core/ExportCommand.h"
#include "core/Messages.h"
#include "core/Screens.h"
#include "base/session/Trail.h"

#include <QFileInfo>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QProgressDialog>
#include <QStringListModel>
#include <QCoreApplication>

namespace {
const QString kKelvo = QStringLiteral("Kelvo System");
// The order must be that of the items in cboDelimiter: OpenFile turns a place in this array into a
// list index, and delimiter() turns the index back. Both count to four by a literal, so a fifth
// entry needs changes there too.
constexpr char kDelimiters[] = {',', ';', '\t', '|'};
// Also the limit given to CheckImport by the preview, which runs again after each change of a
// choice.
constexpr int kPreviewRows = 20;
// The rows the mapping table has in each of its two columns.
constexpr int kMappingRows = 9;
// The characters of a value that a preview cell and its tip show.
constexpr int kPreviewChars = 200;
constexpr int kTipChars = 2000;

// A value as a cell shows it: line breaks as arrows, a long one cut short.
QString shortened(const QString &value, qsizetype most)
{
    // Cut first, then replaced one character for one, so the length stays as cut: with a limit of
    // 200, a value of 250 characters shows 200 and an ellipsis, and one of exactly 200 is shown
    // whole.
    QString out = value.size() > most ? value.left(most) + QChar(0x2026) : value;
    return out.replace(QLatin1Char('\n'), QChar(0x21B5));
}

// A field's caption as the lists show it, in the user's language.
QString shownCaption(const QString &caption)
{
    // The caption is looked up at run time under the context "CompanyExport", not this window's;
    // one without a translation there comes back unchanged.
    return QCoreApplication::translate("CompanyExport", caption.toUtf8().constData());
}

// "1 row", "3 rows": a count with its noun.
QString counted(qsizetype n, const char *one, const char *many)
{
    // The nouns are looked up here, so callers pass them untranslated. Zero takes the plural: "0
    // rows".
    return QLocale().toString(static_cast<qlonglong>(n)) + QLatin1Char(' ') +
           QCoreApplication::translate("frmImport", n == 1 ? one : many);
}

QString columnText(const ImportTable &table, int column)
{
    // The column counts from 0 in the code and from 1 on the screen: index 2 is shown as Column 3.
    // The heading goes in last, so that a "%1" within the file's own heading is not taken for a
    // place to fill.
    return QCoreApplication::translate("frmImport", "Column %1 \"%2\" matches no field; it is not imported")
        .arg(column + 1)
        .arg(table.headers.at(column));
}

} // namespace

frmImport::frmImport(QWidget *parent) : QWidget(parent), ui(new Ui::frmImport)
{
    ui->setupUi(this);
    // Naming the hints one by one leaves out the minimize and maximize buttons.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    const auto &fields = ImportFields();
    // One model serves all the mapping lists and the ID column list, so parse() changes the
    // headings once for all. Its first entry stands for no column, which is why a list index is
    // always the file's column plus one.
    m_columns = new QStringListModel(QStringList{QCoreApplication::translate("frmImport", "(none)")}, this);
    ui->cboEncoding->addItems(CsvEncodingNames());
    QWidget *previous = ui->cboDefaultAcct;
    for (int f = 0; f < fields.size(); ++f) {
        auto *label = new QLabel(shownCaption(fields.at(f).caption) + QLatin1Char(':'), ui->fraMapping);
        auto *combo = new QComboBox(ui->fraMapping);
        // Gives names such as cboCMAIL, by which a list can be found from its field's column.
        combo->setObjectName(QStringLiteral("cbo") + fields.at(f).column);
        combo->setMinimumContentsLength(18);
        // Sized by that length, not by the headings, which may be many.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setModel(m_columns);
        label->setBuddy(combo);
        // The company's and the contact's e-mail address share a caption.
        const QString &column = fields.at(f).column;
        combo->setAccessibleName(column == QLatin1String("CMAIL")   ? tr("Company E-Mail Address")
                                 : column == QLatin1String("PMAIL") ? tr("Contact E-Mail Address")
                                                                    : shownCaption(fields.at(f).caption));
        // The fields run downwards, nine to a column, and each column takes two grid columns,
        // label and list. Field 10 gets row 1, with its label in grid column 2 and its list in 3.
        const int row = f % kMappingRows, col = (f / kMappingRows) * 2;
        ui->layoutMapping->addWidget(label, row, col);
        ui->layoutMapping->addWidget(combo, row, col + 1);
        // parse() sets these lists one after another; without the test each change would draw a
        // preview from a half-set mapping.
        connect(combo, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_filling)
                showPreview();
        });
        setTabOrder(previous, combo);
        previous = combo;
        cboMap << combo;
    }
    // How rows find the stored companies they stand for, and what a matched
    // row does.
    auto *matchRow = new QHBoxLayout;
    auto addLabelled = [this, matchRow](const QString &label, const char *name, const QStringList &items) {
        auto *text = new QLabel(label, this);
        auto *combo = new QComboBox(this);
        combo->setObjectName(QLatin1String(name));
        combo->addItems(items);
        text->setBuddy(combo);
        matchRow->addWidget(text);
        matchRow->addWidget(combo);
        return combo;
    };
    // The order of the items carries meaning: options() and cboMatch_Click take index 0 as no
    // matching, 1 as the ID and 2 as the same company.
    m_match = addLabelled(tr("&Match rows to stored companies by:"), "cboMatch",
                          {tr("None: add every row"), tr("Company ID"), tr("The same company")});
    m_matchId = addLabelled(tr("ID col&umn:"), "cboMatchID", {});
    m_matchId->setModel(m_columns);
    m_matchId->setMinimumContentsLength(18);
    m_matchId->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // options() casts this list's index straight to ImportOnMatch, so the items must stay in the
    // order of that enum's values. The dialog in chooseMatches relies on the same order.
    m_onMatch = addLabelled(tr("A matched ro&w:"), "cboOnMatch", {tr("Update"), tr("Skip"), tr("Add anyway")});
    m_onMatch->setToolTip(tr("Update writes the row's mapped, non-empty fields over the stored company's; each row "
                             "can be chosen apart when you press Import"));
    matchRow->addStretch();
    ui->layoutMain->insertLayout(2, matchRow);
    // Called by hand because the lists got their first index before any signal was connected. It
    // enables or disables the other two lists, so it must come after all three are made.
    cboMatch_Click(0);
    connect(m_match, &QComboBox::currentIndexChanged, this, &frmImport::cboMatch_Click);
    connect(m_matchId, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            showPreview();
    });
    // These calls put the three matching lists between the account type and the first mapping
    // list, which the loop above had joined directly. "previous" is the last mapping list by now,
    // and the chain goes on from it to the preview, the problems and the buttons.
    setTabOrder(ui->cboDefaultAcct, m_match);
    setTabOrder(m_match, m_matchId);
    setTabOrder(m_matchId, m_onMatch);
    setTabOrder(m_onMatch, cboMap.constFirst());
    setTabOrder(previous, ui->DGPreview);
    setTabOrder(ui->DGPreview, ui->lstProblems);
    setTabOrder(ui->lstProblems, ui->cmdImport);
    setTabOrder(ui->cmdImport, ui->cmdClose);

    // One column for each field and one more at the end for the stored company. Its index is the
    // number of fields, which cboMatch_Click and showPreview work out in the same way.
    ui->DGPreview->setColumnCount(static_cast<int>(fields.size()) + 1);
    QStringList captions;
    for (const ImportField &f : fields)
        captions << shownCaption(f.caption);
    captions << tr("Stored company it updates");
    ui->DGPreview->setHorizontalHeaderLabels(captions);
    ui->DGPreview->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->DGPreview->setWordWrap(false);
    // The list may hold thousands of lines, all of one height.
    ui->lstProblems->setUniformItemSizes(true);

    connect(ui->cmdBrowse, &QPushButton::clicked, this, &frmImport::cmdBrowse_Click);
    // activated comes only from the user's own choice, not from setCurrentIndex. OpenFile can
    // therefore set the delimiter it found without a parse before its own.
    connect(ui->cboDelimiter, &QComboBox::activated, this, &frmImport::cboDelimiter_Click);
    connect(ui->cboEncoding, &QComboBox::activated, this, &frmImport::cboEncoding_Click);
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
    // Must be asked before OpenInstance, after which a window exists in either case. The file
    // dialog comes up by itself only for a new window; one already open keeps its file and
    // mapping.
    const bool wasOpen = ExistingInstance<frmImport>() != nullptr;
    frmImport *screen = OpenInstance<frmImport>();
    ShowInFront(screen);
    if (!wasOpen)
        screen->cmdBrowse_Click();
    return screen;
}

void frmImport::Form_Load()
{
    // Undone in closeEvent and nowhere else here, so the window has to be closed, not just hidden
    // or deleted, for the main window to work again.
    SetMainWindowEnabled(false);
    ui->lblSummary->setText(QCoreApplication::translate("frmImport", "Choose a CSV file whose first line names its columns."));
}

void frmImport::closeEvent(QCloseEvent *event)
{
    // The Close button, the title bar and the end of an import all come through here, so none of
    // them has to enable the main window itself.
    SetMainWindowEnabled(true);
    event->accept();
}

void frmImport::cmdClose_Click()
{
    close();
}

void frmImport::cmdBrowse_Click()
{
    // Starts at the file last named on the screen, even one that could not be read, or else in the
    // home folder.
    QFileDialog dialog(this, QCoreApplication::translate("frmImport", "Import Companies"),
                       ui->txtFile->text().isEmpty() ? QDir::homePath() : ui->txtFile->text(),
                       QCoreApplication::translate("frmImport", "CSV files (*.csv *.txt);;All files (*)"));
    dialog.setObjectName(QStringLiteral("dlgImportFile"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A cancelled dialog changes nothing: the file read before stays, with its mapping and
    // preview.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        OpenFile(dialog.selectedFiles().constFirst());
}

// Reads the file in the chosen character set and builds table, mapping and preview from it.
// Returns false, after telling the user, when it cannot be read; the data of an earlier file is
// gone then too.
bool frmImport::OpenFile(const QString &fileName)
{
    // Kept before the read is tried, since cboEncoding_Click opens this name again after a
    // failure.
    m_fileName = fileName;
    ui->txtFile->setText(QDir::toNativeSeparators(fileName));
    CsvText text;
    const ImportFileStatus read = ReadImportFile(fileName, ui->cboEncoding->currentText(), &text);
    if (!read) {
        // Nothing of an unreadable file stays on the screen; its name does,
        // so that another character set can be chosen for it.
        m_data.clear();
        parse();
        // Set after parse(), which writes its own count of rows into the same label.
        ui->lblSummary->setText(QCoreApplication::translate("frmImport", "The file cannot be read."));
        ShowError(
            read.encoding
                ? QCoreApplication::translate("frmImport", "%1.\n\nChoose the file's character set under \"Character set\".").arg(read.error)
                : read.error);
        return false;
    }
    m_data = text.utf8;
    // The delimiter is found from the text itself at each opening, also when the file is opened
    // again for another character set, and replaces the one chosen before. If it is none of the
    // four, the list stays as it was.
    const char sniffed = CsvReader::sniffDelimiter(m_data);
    for (int i = 0; i < 4; ++i)
        if (kDelimiters[i] == sniffed)
            ui->cboDelimiter->setCurrentIndex(i);
    // Has to follow the choice of delimiter, because parse() asks delimiter(), which reads the
    // list.
    parse();
    // The reader reports the character set it really used. When that differs from the chosen one,
    // the note is added to the summary parse() has just written, so it cannot move above that
    // call.
    if (text.encoding != ui->cboEncoding->currentText())
        ui->lblSummary->setText(ui->lblSummary->text() +
                                QCoreApplication::translate("frmImport", " Read as %1, as its byte order mark says.").arg(text.encoding));
    return true;
}

char frmImport::delimiter() const
{
    const int i = ui->cboDelimiter->currentIndex();
    // With nothing chosen the index is -1, and a comma is used.
    return i >= 0 && i < 4 ? kDelimiters[i] : ',';
}

void frmImport::cboDelimiter_Click(int)
{
    // The text in memory is split again without reading the file. parse() also matches the
    // headings anew, so a mapping set by hand is lost.
    if (!m_data.isEmpty())
        parse();
}

void frmImport::cboEncoding_Click(int)
{
    // The file itself is read again: m_data already holds converted text, from which another
    // character set could not be applied to the original bytes.
    if (!m_fileName.isEmpty())
        OpenFile(m_fileName);
}

void frmImport::cboMatch_Click(int)
{
    const bool matching = m_match->currentIndex() > 0;
    // The ID column matters for matching by ID alone, while the choice for a matched row applies
    // to both ways of matching.
    m_matchId->setEnabled(m_match->currentIndex() == 1);
    m_onMatch->setEnabled(matching);
    ui->DGPreview->setColumnHidden(static_cast<int>(ImportFields().size()), !matching);
    showPreview();
}

// Rebuilds everything that depends on the text or its delimiter: the table, the headings in the
// lists, the suggested mapping, the Import button and the preview. It works on m_data as it
// stands, which may be empty.
void frmImport::parse()
{
    m_table = ParseImportTable(m_data, delimiter());
    // Holds one entry for each field, in the order of cboMap: the column whose heading fits, or -1
    // for none.
    const QList<int> matched = MatchHeaders(m_table.headers);
    m_filling = true;
    QStringList columns{QCoreApplication::translate("frmImport", "(none)")};
    columns.reserve(m_table.headers.size() + 1);
    // An empty heading is shown by its place, such as "(column 3)" for index 2, so that the column
    // can still be chosen.
    for (int h = 0; h < m_table.headers.size(); ++h)
        columns << (m_table.headers.at(h).isEmpty() ? QCoreApplication::translate("frmImport", "(column %1)").arg(h + 1) : m_table.headers.at(h));
    m_columns->setStringList(columns);
    // Done after the new headings are in the model, as an index past the old list could not be
    // set. Adding one maps -1 to "(none)" and column 2 to index 3.
    for (int f = 0; f < cboMap.size(); ++f)
        cboMap.at(f)->setCurrentIndex(matched.at(f) + 1);
    m_matchId->setCurrentIndex(MatchIdColumn(m_table.headers) + 1);
    // Cleared before the preview below, so that the user's next change draws one again.
    m_filling = false;
    ui->cmdImport->setEnabled(m_table.rowCount > 0);
    ui->lblSummary->setText(QCoreApplication::translate("frmImport", "%1 in the file.").arg(counted(m_table.rowCount, QT_TRANSLATE_NOOP("frmImport", "row"), QT_TRANSLATE_NOOP("frmImport", "rows"))));
    showPreview();
}

// Turns the lists' present state into what the check, the preview and the import work with.
// Without matching, the fields for it keep the defaults of ImportOptions.
ImportOptions frmImport::options() const
{
    ImportOptions o;
    // Emptied so that the entries added below start at 0: the position in the mapping is the
    // field's index.
    o.mapping.clear();
    for (QComboBox *combo : cboMap)
        o.mapping << combo->currentIndex() - 1;
    o.defaultAccountType = ui->cboDefaultAcct->currentText();
    if (m_match && m_match->currentIndex() > 0) {
        o.match = m_match->currentIndex() == 1 ? ImportMatch::Id : ImportMatch::SameCompany;
        // Is -1 when "(none)" is chosen as the ID column.
        o.idColumn = m_matchId->currentIndex() - 1;
        o.onMatch = static_cast<ImportOnMatch>(m_onMatch->currentIndex());
    }
    return o;
}

// Shows the first rows as they would be stored, the changes rules make to them, and the companies
// they would update. It reads the database when matching is on but stores nothing.
void frmImport::showPreview()
{
    if (!m_match)
        return; // still being built
    const ImportOptions o = options();
    // A file of 7 rows shows 7, one of 5,000 shows 20.
    const int rows = static_cast<int>(qMin<qsizetype>(kPreviewRows, m_table.rowCount));
    ui->DGPreview->setRowCount(rows);
    ui->lstProblems->clear();
    // The columns left out, and the values of these rows that a rule
    // changes; the import lists those of every row before it stores any.
    QList<int> unmatched = UnmatchedColumns(m_table.headers, o.mapping);
    if (o.match == ImportMatch::Id)
        unmatched.removeAll(o.idColumn); // it finds the stored company
    QStringList listed;
    for (qsizetype i = 0; i < unmatched.size() && i < kImportListed; ++i)
        listed << columnText(m_table, unmatched.at(i));
    ui->lstProblems->addItems(listed);
    QStringList lines;
    ImportRows reader(m_table);
    CsvRecord record;
    // The row count is tested first, so no record beyond the preview is read.
    for (int r = 0; r < rows && reader.next(&record); ++r) {
        // Rows are headed by their line in the file, which is not the row's number when a quoted
        // value runs over several lines.
        lines << QString::number(record.line);
        const QStringList values = StoredValues(record, o);
        for (int c = 0; c < values.size(); ++c) {
            auto *item = new QTableWidgetItem(shortened(values.at(c), kPreviewChars));
            item->setToolTip(shortened(values.at(c), kTipChars));
            ui->DGPreview->setItem(r, c, item);
        }
        // A record with a problem has its values on show by now, but no rule changes are marked or
        // listed for it.
        if (!record.error.isEmpty() || !CsvRecordProblem(record, m_table.headers).isEmpty())
            continue;
        for (const ImportChange &change : ChangedValues(record, o, values)) {
            // The cell exists, because the loop above made one for each value. Italics mark a
            // value that a rule changed, and the tip now tells the change instead of the value.
            QTableWidgetItem *item = ui->DGPreview->item(r, change.field);
            QFont font = item->font();
            font.setItalic(true);
            item->setFont(font);
            item->setToolTip(shortened(ChangeText(change), kTipChars));
            ui->lstProblems->addItem(QCoreApplication::translate("frmImport", "Line %1: %2").arg(change.line).arg(ChangeText(change)));
        }
    }
    ui->DGPreview->setVerticalHeaderLabels(lines);
    // The stored company each of these rows updates, and what changes.
    if (o.match != ImportMatch::None && rows > 0) {
        ImportCheck shown;
        // The check stops after the previewed rows and gets no progress function. If it fails,
        // nothing is put into the column and no message appears, as this runs on each change of a
        // list.
        if (CheckImport(m_table, o, &shown, {}, rows)) {
            const int column = static_cast<int>(ImportFields().size());
            for (const ImportMatchRow &m : shown.matches) {
                QStringList changed;
                for (const ImportChange &c : m.changes)
                    changed << ImportFields().at(c.field).caption;
                // The three texts are filled in by one call, so that a "%3" within a stored
                // company's name is left as it is.
                const QString text = tr("%1 %2: %3")
                                         .arg(m.id, m.stored,
                                              changed.isEmpty() ? tr("no change") : changed.join(QStringLiteral(", ")));
                auto *item = new QTableWidgetItem(shortened(text, kPreviewChars));
                QStringList tip;
                for (const ImportChange &c : m.changes)
                    tip << tr("%1: %2 becomes %3")
                               .arg(ImportFields().at(c.field).caption, shortened(c.before, kPreviewChars),
                                    shortened(c.after, kPreviewChars));
                item->setToolTip(tip.isEmpty() ? text : tip.join(QLatin1Char('\n')));
                // m.row counts from the table's first row, where the preview starts too, so it is
                // also the preview's row.
                ui->DGPreview->setItem(m.row, column, item);
            }
        }
    }
    ui->DGPreview->resizeColumnsToContents();
}

// Lets the user decide for each listed row what its match leads to. Returns false on Cancel with
// the options untouched; otherwise the choices are added to them by row.
bool frmImport::chooseMatches(const ImportCheck &check, ImportOptions *o)
{
    const QStringList names{tr("Update"), tr("Skip"), tr("Add anyway")};
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("dlgImportMatches"));
    dialog.setWindowTitle(tr("Rows that match stored companies"));
    auto *layout = new QVBoxLayout(&dialog);
    QString intro = tr("%1 match a stored company; %2 would change it. Choose what each row does, then "
                       "press Import.")
                        .arg(counted(check.matchedIds.size(), "row", "rows"))
                        .arg(QLocale::system().toString(static_cast<qlonglong>(check.changingCount)));
    // matchedIds covers all matched rows, matches only those that are listed. Rows beyond the list
    // get no choice of their own and follow onMatch.
    if (check.matchedIds.size() > check.matches.size())
        intro += QLatin1Char(' ') + tr("The first %1 are listed; the others do as \"A matched row\" says (%2).")
                                        .arg(check.matches.size())
                                        .arg(names.at(static_cast<int>(o->onMatch)));
    if (!check.repeatedMatches.isEmpty())
        intro += QLatin1Char(' ') + tr("A row that matches the same company as an earlier row starts as Skip, so "
                                       "that it does not write over the earlier row's changes.");
    auto *label = new QLabel(intro, &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto *rowsLabel = new QLabel(tr("Matched &rows:"), &dialog);
    layout->addWidget(rowsLabel);
    auto *table = new QTableWidget(static_cast<int>(check.matches.size()), 4, &dialog);
    table->setObjectName(QStringLiteral("DGMatches"));
    table->setHorizontalHeaderLabels({tr("Line"), tr("Stored company"), tr("What an update changes"), tr("Choice")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    table->setMinimumSize(760, 260);
    rowsLabel->setBuddy(table);
    QList<ImportOnMatch> choices(check.matches.size(), o->onMatch);
    for (int r = 0; r < check.matches.size(); ++r) {
        const ImportMatchRow &m = check.matches.at(r);
        // The starting choice is worked out for each row, since a repeated match starts as Skip
        // whatever the general choice is.
        choices[r] = ImportRowChoice(*o, check, m.row);
        QStringList changes;
        for (const ImportChange &c : m.changes)
            changes << tr("%1: %2 becomes %3")
                           .arg(ImportFields().at(c.field).caption, shortened(c.before, 60), shortened(c.after, 60));
        table->setItem(r, 0, new QTableWidgetItem(QString::number(m.line)));
        // sameAsLine is 0 when no earlier line matches the same company, and the last part is then
        // left out.
        table->setItem(r, 1, new QTableWidgetItem(m.id + QLatin1Char(' ') + shortened(m.stored, kPreviewChars) +
                                                  (m.reason.isEmpty() ? QString() : tr(" (by %1)").arg(m.reason)) +
                                                  (m.sameAsLine ? tr(", as line %1 does").arg(m.sameAsLine)
                                                                : QString())));
        auto *what = new QTableWidgetItem(changes.isEmpty() ? tr("no change") : changes.join(QStringLiteral("; ")));
        what->setToolTip(changes.join(QLatin1Char('\n')));
        table->setItem(r, 2, what);
        table->setItem(r, 3, new QTableWidgetItem(names.at(static_cast<int>(choices.at(r)))));
    }
    table->resizeColumnsToContents();
    if (table->rowCount() > 0)
        table->selectRow(0);
    layout->addWidget(table);
    auto *buttons = new QHBoxLayout;
    const QStringList captions{tr("&Update"), tr("&Skip"), tr("&Add anyway")};
    const char *objects[] = {"cmdMatchUpdate", "cmdMatchSkip", "cmdMatchAdd"};
    // The counter is at once the place of the caption and object name and the value of
    // ImportOnMatch that the button sets: 0 updates, 1 skips, 2 adds.
    for (int c = 0; c < 3; ++c) {
        auto *button = new QPushButton(captions.at(c), &dialog);
        button->setObjectName(QLatin1String(objects[c]));
        button->setToolTip(tr("Sets the selected rows' choice"));
        // Buttons in a dialog are auto-default unless told otherwise, and Enter could then set a
        // choice instead of pressing Import.
        button->setAutoDefault(false);
        // The choices and names are held by reference, which works because exec() below returns
        // before they go out of scope. The counter is copied, as it changes with each turn of the
        // loop.
        connect(button, &QPushButton::clicked, &dialog, [table, &choices, &names, c] {
            for (const QModelIndex &index : table->selectionModel()->selectedRows()) {
                choices[index.row()] = static_cast<ImportOnMatch>(c);
                table->item(index.row(), 3)->setText(names.at(c));
            }
            table->setFocus();
        });
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto *box = new QDialogButtonBox(&dialog);
    QPushButton *go = box->addButton(tr("&Import"), QDialogButtonBox::AcceptRole);
    go->setObjectName(QStringLiteral("cmdMatchImport"));
    box->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdMatchCancel"));
    connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    buttons->addWidget(box);
    layout->addLayout(buttons);
    table->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Stored by the row in the file's table, not by the place in this list: if row 12 is listed
    // third, choices[2] goes under 12.
    for (int r = 0; r < check.matches.size(); ++r)
        o->rowChoices.insert(check.matches.at(r).row, choices.at(r));
    return true;
}

// Checks the whole file, lists what it found, asks what has to be decided, then writes. Each
// refusal on the way returns before WriteImport, with the window left open for another try.
void frmImport::cmdImport_Click()
{
    // Taken once and used for both the check and the import, so that both go by the same mapping;
    // chooseMatches adds the row choices to this copy.
    ImportOptions o = options();
    // Tested before the check, which may take long. The default of -1 also covers a field index
    // outside the mapping.
    if (o.mapping.value(ImportFieldIndex(QStringLiteral("CNAME")), -1) < 0) {
        ShowMessage(QCoreApplication::translate("frmImport", "Please choose the column that holds the company name."), MsgIcon::Exclamation,
                    MsgButtons::Ok, kKelvo);
        return;
    }
    // Declared outside the block below, as the results are needed to the end while the progress
    // window goes before the first question.
    ImportCheck check;
    {
        // A long file is checked under a progress window that can stop it.
        QProgressDialog checking(QCoreApplication::translate("frmImport", "Checking the file..."), QCoreApplication::translate("frmImport", "Cancel"), 0,
                                 static_cast<int>(m_table.rowCount), this);
        SetUpProgressDialog(checking, QStringLiteral("dlgImportCheck"));
        const SqlStatus s = CheckImport(m_table, o, &check, [&checking](int done, int total) {
            checking.setMaximum(total);
            checking.setValue(done);
            return !checking.wasCanceled();
        });
        checking.close();
        if (!s) {
            ShowError(QCoreApplication::translate("frmImport", "The file was not imported; nothing was stored.\n\n%1").arg(s.error));
            return;
        }
        if (check.cancelled) {
            ShowMessage(QCoreApplication::translate("frmImport", "The import was cancelled; nothing was stored."), MsgIcon::Information,
                        MsgButtons::Ok, kKelvo);
            return;
        }
    }
    // Every row that needs a decision, every value a rule changes and every
    // column left out is listed before anything is written.
    QStringList lines;
    // The lists may be capped while the counts are complete: with 100 listed of 130 the line says
    // that 30 more follow. Nothing is added when all are listed.
    auto more = [&lines](qsizetype shown, qsizetype count, const QString &what) {
        if (count > shown)
            lines << QCoreApplication::translate("frmImport", "... and %1 more %2")
                         .arg(QLocale().toString(static_cast<qlonglong>(count - shown)))
                         .arg(what);
    };
    // The unmatched columns come complete and are capped here, unlike the lists below, which come
    // with a separate count.
    const qsizetype columns = qMin<qsizetype>(check.unmatchedColumns.size(), kImportListed);
    for (qsizetype i = 0; i < columns; ++i)
        lines << columnText(m_table, check.unmatchedColumns.at(i));
    more(columns, check.unmatchedColumns.size(), QCoreApplication::translate("frmImport", "columns that match no field"));
    for (const ImportProblem &p : check.invalid)
        lines << QCoreApplication::translate("frmImport", "Line %1: %2").arg(p.line).arg(p.reason);
    more(check.invalid.size(), check.invalidCount, QCoreApplication::translate("frmImport", "rows that cannot be stored"));
    // Name and reason are filled in together, so that a "%3" within a company's name does not take
    // the reason's place.
    for (const ImportProblem &p : check.duplicates)
        lines << QCoreApplication::translate("frmImport", "Line %1: %2: %3").arg(p.line).arg(p.name, p.reason);
    more(check.duplicates.size(), check.duplicateCount, QCoreApplication::translate("frmImport", "duplicate names"));
    for (const ImportChange &c : check.changes)
        lines << QCoreApplication::translate("frmImport", "Line %1: %2").arg(c.line).arg(ChangeText(c));
    more(check.changes.size(), check.changeCount, QCoreApplication::translate("frmImport", "values that a rule changes"));
    // Replaces the lines of the preview, which covered the first rows alone.
    ui->lstProblems->clear();
    ui->lstProblems->addItems(lines);

    // Remembers whether a question has already given the user a chance to stop; the general
    // question further down is then left out.
    bool asked = false;
    if (check.invalidCount > 0) {
        asked = true;
        if (check.storable == 0) {
            ShowMessage(QCoreApplication::translate("frmImport", "No row of the file can be stored; the reasons are listed."),
                        MsgIcon::Exclamation, MsgButtons::Ok, kKelvo);
            return;
        }
        if (ShowMessage(QCoreApplication::translate("frmImport", "%1 cannot be stored; %2 listed with %3 line and reason. Import the other %4?")
                            .arg(counted(check.invalidCount, QT_TRANSLATE_NOOP("frmImport", "row"), QT_TRANSLATE_NOOP("frmImport", "rows")),
                                 check.invalidCount == 1 ? QCoreApplication::translate("frmImport", "it is") : QCoreApplication::translate("frmImport", "they are"),
                                 check.invalidCount == 1 ? QStringLiteral("its") : QStringLiteral("their"),
                                 counted(check.storable, QT_TRANSLATE_NOOP("frmImport", "row"), QT_TRANSLATE_NOOP("frmImport", "rows"))),
                        MsgIcon::Exclamation, MsgButtons::YesNo, kKelvo) != MsgResult::Yes)
            return;
    }
    // Asked before the duplicates; Cancel in the dialog ends the import with nothing written.
    if (o.match != ImportMatch::None && !check.matchedIds.isEmpty()) {
        asked = true;
        if (!chooseMatches(check, &o))
            return;
    }
    // Stays false without duplicates. Yes leaves them out, No imports them with the rest, and
    // Cancel ends the import.
    bool skip = false;
    if (check.duplicateCount > 0) {
        asked = true;
        const MsgResult answer =
            ShowMessage(check.duplicateCount == 1
                            ? QCoreApplication::translate("frmImport", "1 row names a company that is already stored or named twice in the "
                                             "file; it is listed. Skip it?\n\nYes skips it, No imports it anyway.")
                            : QCoreApplication::translate("frmImport", "%1 rows name a company that is already stored or named twice in the "
                                             "file; they are listed. Skip them?\n\nYes skips them, No imports them "
                                             "anyway.")
                                  .arg(QLocale().toString(static_cast<qlonglong>(check.duplicateCount))),
                        MsgIcon::Question, MsgButtons::YesNoCancel, kKelvo);
        if (answer == MsgResult::Cancel)
            return;
        skip = answer == MsgResult::Yes;
    }
    // Reached without an earlier question, the user still has to agree to changed values or
    // columns left out. A file with neither is imported without asking.
    if (!asked && (check.changeCount > 0 || !check.unmatchedColumns.isEmpty())) {
        QStringList told;
        if (check.changeCount > 0)
            told << (check.changeCount == 1 ? QCoreApplication::translate("frmImport", "1 value is blanked or changed by a rule")
                                            : QCoreApplication::translate("frmImport", "%1 are blanked or changed by a rule")
                                                  .arg(counted(check.changeCount, QT_TRANSLATE_NOOP("frmImport", "value"), QT_TRANSLATE_NOOP("frmImport", "values"))));
        if (!check.unmatchedColumns.isEmpty())
            told << (check.unmatchedColumns.size() == 1
                         ? QCoreApplication::translate("frmImport", "1 column matches no field and is left out")
                         : QCoreApplication::translate("frmImport", "%1 match no field and are left out")
                               .arg(counted(check.unmatchedColumns.size(), QT_TRANSLATE_NOOP("frmImport", "column"), QT_TRANSLATE_NOOP("frmImport", "columns"))));
        // With 3 changed values and 1 column left out, both parts are joined by "and" and the sum
        // of 4 gives "they are"; a single item in all gives "it is".
        if (ShowMessage(QCoreApplication::translate("frmImport", "%1; %2 listed. Import the file?")
                            .arg(told.join(QStringLiteral(" and ")),
                                 check.changeCount + check.unmatchedColumns.size() == 1 ? QCoreApplication::translate("frmImport", "it is")
                                                                                        : QCoreApplication::translate("frmImport", "they are")),
                        MsgIcon::Question, MsgButtons::YesNo, kKelvo) != MsgResult::Yes)
            return;
    }

    QProgressDialog progress(QCoreApplication::translate("frmImport", "Importing companies..."), QCoreApplication::translate("frmImport", "Cancel"), 0,
                             static_cast<int>(check.storable), this);
    SetUpProgressDialog(progress, QStringLiteral("dlgImportProgress"));
    // Works from the results of the check together with the same table and options. The function
    // returns false once Cancel is pressed, which stops the writing, and the file's name is passed
    // without its folder.
    const ImportResult result = WriteImport(m_table, o, check, skip, [&progress](int written, int total) {
        progress.setMaximum(total);
        progress.setValue(written);
        return !progress.wasCanceled();
    }, QFileInfo(ui->txtFile->text()).fileName());
    progress.close();
    // Written before the outcome is looked at, so a cancelled or failed import leaves its line
    // too, with the count from the result.
    RecordModuleAccess(QStringLiteral("IMPORT"), ImportRemarks(result.imported));

    // Tested before ok, so that a cancelled import gets its own message and not the one for an
    // error.
    if (result.cancelled) {
        ShowMessage(QCoreApplication::translate("frmImport", "The import was cancelled; nothing was stored."), MsgIcon::Information,
                    MsgButtons::Ok, kKelvo);
        return;
    }
    if (!result.ok) {
        ShowError(QCoreApplication::translate("frmImport", "The file was not imported; nothing was stored.\n\n%1").arg(result.error));
        return;
    }
    QString text = QCoreApplication::translate("frmImport", "%1 imported.").arg(counted(result.imported, QT_TRANSLATE_NOOP("frmImport", "company"), QT_TRANSLATE_NOOP("frmImport", "companies")));
    if (o.match != ImportMatch::None)
        text += QLatin1Char(' ') + tr("%1 updated, %2 unchanged.")
                                       .arg(counted(result.updated, QT_TRANSLATE_NOOP("frmImport", "stored company"),
                                                    QT_TRANSLATE_NOOP("frmImport", "stored companies")))
                                       .arg(QLocale::system().toString(result.unchanged));
    // With matching on, skipped rows may be matches or duplicates, so they are called rows;
    // without it they are called duplicates.
    if (result.skipped > 0)
        text += o.match != ImportMatch::None
                    ? QLatin1Char(' ') + tr("%1 skipped.").arg(counted(result.skipped, QT_TRANSLATE_NOOP("frmImport", "row"),
                                                                       QT_TRANSLATE_NOOP("frmImport", "rows")))
                    : QCoreApplication::translate("frmImport", " %1 skipped.").arg(counted(result.skipped, QT_TRANSLATE_NOOP("frmImport", "duplicate"), QT_TRANSLATE_NOOP("frmImport", "duplicates")));
    if (check.invalidCount > 0)
        text += QCoreApplication::translate("frmImport", " %1 could not be stored.").arg(counted(check.invalidCount, QT_TRANSLATE_NOOP("frmImport", "row"), QT_TRANSLATE_NOOP("frmImport", "rows")));
    ShowMessage(text, MsgIcon::Information, MsgButtons::Ok, kKelvo);
    // Only a finished import closes the window, and with that enables the main window; after a
    // cancel or an error it stays open with the file loaded.
    close();
}
