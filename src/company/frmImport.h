#pragma once
// Import Companies: a CSV file's columns matched to the company fields, a
// preview of the first rows as they will be stored, and the import itself.
// Used alone: the main window is disabled while it is open.
#include "company/CompanyImport.h"

#include <QByteArray>
#include <QList>
#include <QWidget>

namespace Ui {
class frmImport;
}
class QComboBox;
class QStringListModel;

class frmImport : public QWidget
{
    Q_OBJECT
public:
    explicit frmImport(QWidget *parent = nullptr);
    ~frmImport() override;
    // One combo box a company field, in the order of ImportFields(), named
    // "cbo" and the column (cboCNAME, ...): the file's column that fills it.
    QList<QComboBox *> cboMap;

    // The open window, shown and brought forward; a new one asks for a file.
    static frmImport *Show();

    // Reads a file in the chosen character set and matches its columns;
    // false (with a message) when it cannot be read.
    bool OpenFile(const QString &fileName);

    void Form_Load();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Ui::frmImport *ui;
    void cmdBrowse_Click();
    void cmdImport_Click();
    void cmdClose_Click();
    void cboDelimiter_Click(int index);
    void cboEncoding_Click(int index);
    void cboMatch_Click(int index);
    // The matched rows, what each changes and the choice for each; false
    // when the user cancels.
    bool chooseMatches(const ImportCheck &check, ImportOptions *options);
    char delimiter() const;
    ImportOptions options() const;
    void parse();
    void showPreview();
    QString m_fileName;
    QByteArray m_data;
    ImportTable m_table;
    // The file's headings after "(none)", shared by every field's combo box.
    QStringListModel *m_columns = nullptr;
    bool m_filling = false;
    QComboBox *m_match = nullptr, *m_matchId = nullptr, *m_onMatch = nullptr;
};
