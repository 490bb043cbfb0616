#include "base/csv/Xlsx.h"

#include "base/app/FileSave.h"

#include <QRegularExpression>

#include <xlsxwriter.h>

#include <cerrno>
#include <QCoreApplication>

namespace {

// A cell's text as the file holds it. The file writes a character that its
// XML cannot keep as _xHHHH_; the library does so for control characters
// but keeps a carriage return, which a reader would take for a line feed,
// and a text that reads like such a code. Both are written as codes here,
// so that the text comes back as it was.
QByteArray cellText(const QString &field)
{
    static const QRegularExpression code(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    if (!field.contains(QLatin1Char('\r')) && !field.contains(QLatin1String("_x")))
        return field.toUtf8();
    QString text = field;
    text.replace(code, QStringLiteral("_x005F_\\1"));
    text.replace(QLatin1Char('\r'), QLatin1String("_x000D_"));
    return text.toUtf8();
}

} // namespace

XlsxWriter::~XlsxWriter()
{
    // A workbook left unfinished is dropped without writing its file.
    if (m_book)
        lxw_workbook_free(m_book);
}

bool XlsxWriter::failed(int lxwError, int systemError)
{
    m_error = QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(lxwError)));
    // The library's own text says only which step failed; the system's
    // error says why.
    if (systemError != 0)
        m_error += QStringLiteral(" (%1)").arg(SystemErrorText(systemError));
    return false;
}

bool XlsxWriter::open(const QString &path, const QString &sheetName, const QStringList &captions)
{
    // Rows are written to a temporary file of the library's own as they
    // come, not held in memory.
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    m_book = workbook_new_opt(path.toUtf8().constData(), &options);
    if (!m_book) {
        m_error = QCoreApplication::translate("Xlsx", "the workbook cannot be made (%1)").arg(SystemErrorText(errno ? errno : ENOMEM));
        return false;
    }
    m_text = workbook_add_format(m_book);
    // The spreadsheet's own text format ("@"), so that a cell stays text
    // when it is edited.
    format_set_num_format_index(m_text, 49);
    // A sheet's name is at most 31 characters, without []:*?/\.
    QString name = sheetName;
    name.replace(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]")), QStringLiteral("_"));
    m_sheetName = name.left(31);
    m_captions = captions;
    return addSheet();
}

bool XlsxWriter::addSheet()
{
    ++m_sheets;
    const QString name =
        m_sheets == 1 ? m_sheetName : m_sheetName.left(25) + QStringLiteral(" (%1)").arg(m_sheets);
    m_sheet = workbook_add_worksheet(m_book, name.toUtf8().constData());
    if (!m_sheet) {
        m_error = QCoreApplication::translate("Xlsx", "the sheet \"%1\" cannot be added").arg(name);
        return false;
    }
    for (int c = 0; c < m_captions.size(); ++c)
        worksheet_set_column(m_sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                             qMax(10.0, m_captions.at(c).size() + 2.0), m_text);
    worksheet_freeze_panes(m_sheet, 1, 0);
    m_row = 0;
    return writeCells(m_captions);
}

bool XlsxWriter::writeCells(const QStringList &fields)
{
    for (int c = 0; c < fields.size(); ++c) {
        const QString &field = fields.at(c);
        if (field.size() > MaxCellCharacters) {
            m_error = QCoreApplication::translate("Xlsx", "row %1 holds in \"%2\" %3 characters; a spreadsheet's cell holds at most %4")
                          .arg(m_rowsWritten + 1)
                          .arg(m_captions.value(c))
                          .arg(field.size())
                          .arg(MaxCellCharacters);
            return false;
        }
        errno = 0;
        const lxw_error e = worksheet_write_string(m_sheet, static_cast<lxw_row_t>(m_row),
                                                   static_cast<lxw_col_t>(c), cellText(field).constData(), m_text);
        if (e != LXW_NO_ERROR)
            return failed(e, errno);
    }
    ++m_row;
    return true;
}

bool XlsxWriter::writeRow(const QStringList &fields)
{
    if (m_row >= m_sheetRows && !addSheet())
        return false;
    if (!writeCells(fields))
        return false;
    ++m_rowsWritten;
    return true;
}

bool XlsxWriter::close()
{
    if (!m_book)
        return false;
    errno = 0;
    const lxw_error e = workbook_close(m_book);
    const int why = errno;
    m_book = nullptr;
    if (e != LXW_NO_ERROR)
        return failed(e, why);
    return true;
}
