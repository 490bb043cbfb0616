#pragma once
// Spreadsheet files (.xlsx) of text cells: every cell is typed as text, so a
// spreadsheet shows "00123" and "123456789012345678" as they are, and never
// runs a field as a formula. Rows are written one by one and not kept in
// memory. Nothing here needs a window.
#include <QString>
#include <QStringList>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

class XlsxWriter
{
public:
    // The most rows a sheet holds, its captions included; further rows go
    // on a new sheet that starts with the captions again.
    static constexpr int MaxSheetRows = 1048576;
    // The most characters a cell holds.
    static constexpr int MaxCellCharacters = 32767;

    // sheetRows: the rows a sheet takes before the next begins (a smaller
    // number for tests).
    explicit XlsxWriter(int sheetRows = MaxSheetRows) : m_sheetRows(sheetRows) {}
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter &) = delete;
    XlsxWriter &operator=(const XlsxWriter &) = delete;

    // Starts the workbook at path, its first sheet named sheetName (cut to
    // the 31 characters a sheet's name may have), with the captions as its
    // first row.
    bool open(const QString &path, const QString &sheetName, const QStringList &captions);
    bool writeRow(const QStringList &fields);
    // Writes the file; false with the reason.
    bool close();
    QString error() const { return m_error; }

private:
    bool addSheet();
    bool writeCells(const QStringList &fields);
    bool failed(int lxwError, int systemError);

    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_text = nullptr;
    QString m_sheetName;
    QStringList m_captions;
    int m_sheetRows;
    int m_sheets = 0;
    int m_row = 0;
    qint64 m_rowsWritten = 0;
    QString m_error;
};
