#pragma once
// Finding a report file, reading its definition and selecting its rows by the
// selection formula. What a report needs of the program comes in a
// ReportEnvironment.
#include "report/ReportLayout.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

class QSqlQuery;

// What a report reads from the program, passed in: the folders its files are
// looked for in, the connection its rows come from and the clock that stamps
// the time of printing.
struct ReportEnvironment {
    QString appFolder;
    QStringList installedFolders;
    std::function<QSqlDatabase()> connection;
    std::function<QDateTime()> now;
};

// Finds a report file. `path` is a file name, or a folder, "\" or "/" and a
// file name; the name is matched without regard to letter case. It is looked
// for in that folder (the application folder when the path names none), the
// application folder, the installed report folders,
// beside the program, and last among the definitions built into the program.
// Returns the path found, or an empty text.
QString FindReportFile(const ReportEnvironment &env, const QString &path);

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
bool BuildReportStatement(const ReportEnvironment &env, const ReportDefinition &definition, const QString &formula,
                          ReportStatement *statement, QString *error);

// The rows of a report statement, read from the environment's connection a
// row at a time, never all held.
class SqlReportRows : public ReportRows
{
public:
    SqlReportRows(ReportEnvironment env, ReportStatement statement);
    ~SqlReportRows() override;
    bool seek(qint64 first, QString *error) override;
    bool next(QStringList *row) override;
    QString error() const override { return m_error; }

private:
    ReportEnvironment m_env;
    ReportStatement m_statement;
    std::unique_ptr<QSqlQuery> m_query;
    int m_columns = -1; // of the statement, once its first row is read
    QString m_error;
};

// Everything a report shows, as of now: finds and reads the report file,
// builds the statement that selects its rows and stamps the time of
// printing. An empty title takes the definition's own.
bool PrepareReport(const ReportEnvironment &env, const QString &reportFile, const QString &title,
                   const QString &formula, ReportContent *content, ReportStatement *statement, QString *error);
