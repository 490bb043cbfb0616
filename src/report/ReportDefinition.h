#pragma once
// A report definition: the plain-text file (company.rpt, ...) that says where
// a report's rows come from, in which order, which columns it shows and how
// its pages look. The format is described in reports/README.md.
#include <QList>
#include <QString>
#include <QStringList>

enum class ReportAlign { Left, Right, Center };

// A field of the report's source: a table of the source (empty: the first
// one) and one of its columns, as written in the definition.
struct ReportField {
    QString table;
    QString column;
    QString text() const { return table.isEmpty() ? column : table + QLatin1Char('.') + column; }
};

struct ReportColumn {
    ReportField field;
    QString caption;
    double width = 10; // a share of the page width, about one character a unit
    ReportAlign align = ReportAlign::Left;
    bool wrap = false; // long texts go on over several lines instead of being cut
};

struct ReportSortKey {
    ReportField field;
    bool monthDayYear = false; // the text is a date "MM/DD/YYYY": sort by year, month, day
    bool descending = false;
};

struct ReportDefinition {
    QString title;      // printed when the caller gives no title
    QStringList tables; // one table, or two joined on joinColumn
    QString joinColumn;
    QList<ReportSortKey> sort;
    QList<ReportColumn> columns;
    bool landscape = false;
    QString paper = QStringLiteral("A4"); // A4, Letter or Legal
    double fontSize = 9;                  // points
    // Page header and footer lines: "left | centre | right", with the fields
    // [title], [date], [time], [page] and [pages].
    QStringList header;
    QStringList footer;
};

// The header and footer a definition gets when it names none.
QStringList DefaultReportHeader();
QStringList DefaultReportFooter();

// Reads a definition; on failure *error tells the line and what is wrong.
bool ParseReportDefinition(const QString &text, ReportDefinition *definition, QString *error);
