#include "base/csv/Xlsx.h"

#include "base/app/FileSave.h"

#include <QRegularExpression>

#include <xlsxwriter.h>

#include <cerrno>
#include <dlfcn.h>
#include <type_traits>
#include <QCoreApplication>

namespace {

// The spreadsheet library is loaded when a workbook is first written, not at
// every start of the program: it brings a cryptography library of its own,
// a few milliseconds of a start.
struct XlsxLibrary {
    decltype(&workbook_new_opt) newWorkbook = nullptr;
    decltype(&workbook_add_format) addFormat = nullptr;
    decltype(&format_set_num_format_index) setNumberFormat = nullptr;
    decltype(&workbook_add_worksheet) addWorksheet = nullptr;
    decltype(&worksheet_set_column) setColumn = nullptr;
    decltype(&worksheet_freeze_panes) freezePanes = nullptr;
    decltype(&worksheet_write_string) writeString = nullptr;
    decltype(&workbook_close) closeWorkbook = nullptr;
    decltype(&lxw_workbook_free) freeWorkbook = nullptr;
    decltype(&lxw_strerror) errorText = nullptr;
    QString error; // why it is not there; empty once loaded
};

const XlsxLibrary &xlsx()
{
    static const XlsxLibrary library = [] {
        XlsxLibrary l;
        void *handle = dlopen(VANTORA_XLSXWRITER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            l.error = QString::fromLocal8Bit(dlerror());
            return l;
        }
        auto find = [&](auto &function, const char *name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
            if (!function && l.error.isEmpty())
                l.error = QStringLiteral("%1: %2").arg(QString::fromLatin1(VANTORA_XLSXWRITER_LIBRARY),
                                                       QString::fromLatin1(name));
        };
        find(l.newWorkbook, "workbook_new_opt");
        find(l.addFormat, "workbook_add_format");
        find(l.setNumberFormat, "format_set_num_format_index");
        find(l.addWorksheet, "workbook_add_worksheet");
        find(l.setColumn, "worksheet_set_column");
        find(l.freezePanes, "worksheet_freeze_panes");
        find(l.writeString, "worksheet_write_string");
        find(l.closeWorkbook, "workbook_close");
        find(l.freeWorkbook, "lxw_workbook_free");
        find(l.errorText, "lxw_strerror");
        return l;
    }();
    return library;
}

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
        xlsx().freeWorkbook(m_book);
}

bool XlsxWriter::failed(int lxwError, int systemError)
{
    m_error = QString::fromUtf8(xlsx().errorText(static_cast<lxw_error>(lxwError)));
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
    if (!xlsx().error.isEmpty()) {
        m_error = QCoreApplication::translate("Xlsx", "the spreadsheet library cannot be loaded (%1)").arg(xlsx().error);
        return false;
    }
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    m_book = xlsx().newWorkbook(path.toUtf8().constData(), &options);
    if (!m_book) {
        m_error = QCoreApplication::translate("Xlsx", "the workbook cannot be made (%1)").arg(SystemErrorText(errno ? errno : ENOMEM));
        return false;
    }
    m_text = xlsx().addFormat(m_book);
    // The spreadsheet's own text format ("@"), so that a cell stays text
    // when it is edited.
    xlsx().setNumberFormat(m_text, 49);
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
    m_sheet = xlsx().addWorksheet(m_book, name.toUtf8().constData());
    if (!m_sheet) {
        m_error = QCoreApplication::translate("Xlsx", "the sheet \"%1\" cannot be added").arg(name);
        return false;
    }
    for (int c = 0; c < m_captions.size(); ++c)
        xlsx().setColumn(m_sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                             qMax(10.0, m_captions.at(c).size() + 2.0), m_text);
    xlsx().freezePanes(m_sheet, 1, 0);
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
        const lxw_error e = xlsx().writeString(m_sheet, static_cast<lxw_row_t>(m_row),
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
    const lxw_error e = xlsx().closeWorkbook(m_book);
    const int why = errno;
    m_book = nullptr;
    if (e != LXW_NO_ERROR)
        return failed(e, why);
    return true;
}
