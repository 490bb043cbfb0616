#pragma once
// Finding a report file, reading its definition and selecting its rows from
// the shared connection by the selection formula.
#include "report/ReportLayout.h"

#include <QString>
#include <QVariantList>
#include <memory>

class QSqlQuery;

// Finds a report file. `path` is a file name, or a folder, "\" or "/" and a
// file name; the name is matched without regard to letter case. It is looked
// for in that folder (the application folder when the path names none), the
// application folder, the installed report folders (InstalledReportFolders),
// beside the program, and last among the definitions built into the program.
// Returns the path found, or an empty text.
QString FindReportFile(const QString &path);

// Reads and checks the definition in a report file.
bool LoadReportDefinition(const QString &path, ReportDefinition *definition, QString *error);

// The statement that selects a report's rows: the definition's columns from
// its source, the formula's condition with bound values, its sort order.
// Table and column names are checked against the database and written as it
// spells them.
struct ReportStatement {
    QString sql;
    QVariantList binds;
};
bool BuildReportStatement(const ReportDefinition &definition, const QString &formula, ReportStatement *statement,
                          QString *error);

// The rows of a report statement, read from the shared connection a row at a
// time, never all held.
class SqlReportRows : public ReportRows
{
public:
    explicit SqlReportRows(ReportStatement statement);
    ~SqlReportRows() override;
    bool seek(qint64 first, QString *error) override;
    bool next(QStringList *row) override;
    QString error() const override { return m_error; }

private:
    ReportStatement m_statement;
    std::unique_ptr<QSqlQuery> m_query;
    QString m_error;
};

// Everything a report shows, as of now: finds and reads the report file,
// builds the statement that selects its rows and stamps the time of
// printing. An empty title takes the definition's own.
bool PrepareReport(const QString &reportFile, const QString &title, const QString &formula, ReportContent *content,
                   ReportStatement *statement, QString *error);
