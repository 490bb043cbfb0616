/*
 * Checks a database against the schema built into the program, which is also the source of a new
 * database's statements. The text is stripped of comment lines and cut at semicolons;
 * parseSchema() then takes table and column names from it, and RequiredSchema() keeps the required
 * tables. CheckDatabaseFile() looks at the file before it is opened, CheckSchema() at the
 * catalogue of the open connection. Both stop at the first problem and return it as a message for
 * the user.
 */
#include "base/db/SchemaCheck.h"

#include "base/db/Backend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <QCoreApplication>

// Stands outside the unnamed namespace because Q_INIT_RESOURCE declares a function where it is
// used and does not work inside a namespace.
static void initSchemaResource()
{
    Q_INIT_RESOURCE(base);
}

namespace {

// Takes off the first and last character when the name opens with a quote: "UserAccess" in quotes
// gives UserAccess. A single character is returned as it is.
QString unquoted(QString name)
{
    if (name.size() >= 2 &&
        (name.startsWith(QLatin1Char('"')) || name.startsWith(QLatin1Char('`')) || name.startsWith(QLatin1Char('['))))
        name = name.mid(1, name.size() - 2);
    return name;
}

// Must run before the text is cut at semicolons, or one in a comment would split a statement. Only
// whole comment lines go: a comment behind SQL on the same line stays, so it must hold no
// semicolon, nor a comma within a column list.
QString withoutComments(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().startsWith(QLatin1String("--")))
            lines << line;
    return lines.join(QLatin1Char('\n'));
}

QString schemaText()
{
    initSchemaResource();
    QFile f(QStringLiteral(":/base/schema.sql"));
    // Without the resource the text is empty, and the lists made from it are empty too.
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// The CREATE TABLE statements of the schema: each table's name and columns.
SchemaTables parseSchema(const QString &text)
{
    // Takes all between the first parenthesis and the last, across lines. A statement with IF NOT
    // EXISTS, or with words after the last parenthesis, does not match and is passed over, so
    // tables in the schema must keep the plain form.
    static const QRegularExpression create(QStringLiteral(R"(^\s*CREATE\s+TABLE\s+("?\w+"?)\s*\((.*)\)\s*$)"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QStringList constraints{QStringLiteral("PRIMARY"), QStringLiteral("UNIQUE"), QStringLiteral("CHECK"),
                                         QStringLiteral("FOREIGN"), QStringLiteral("CONSTRAINT")};
    SchemaTables tables;
    for (const QString &stmt : withoutComments(text).split(QLatin1Char(';'))) {
        const QRegularExpressionMatch m = create.match(stmt);
        if (!m.hasMatch())
            continue;
        QStringList columns;
        // Only a comma outside inner parentheses ends a part. From "id TEXT, price DECIMAL(10,2),
        // PRIMARY KEY (id)" the comma in (10,2) comes at depth 1 and is kept, so the columns are
        // id and price.
        int depth = 0;
        QString part;
        // The added comma ends the last part, which would otherwise never be stored.
        const QString body = m.captured(2) + QLatin1Char(',');
        for (QChar c : body) {
            if (c == QLatin1Char('('))
                ++depth;
            else if (c == QLatin1Char(')'))
                --depth;
            if (c != QLatin1Char(',') || depth > 0) {
                part += c;
                continue;
            }
            // simplified() turns line breaks and runs of spaces into one space, so the first word
            // is the column's name however the schema is laid out.
            const QString first = part.simplified().section(QLatin1Char(' '), 0, 0);
            part.clear();
            // Compared before the quotes come off, so a quoted column named like a keyword still
            // counts as a column. A constraint is known by its keyword as a whole word: the schema
            // needs a space between it and the parenthesis.
            if (!first.isEmpty() && !constraints.contains(first, Qt::CaseInsensitive))
                columns << unquoted(first);
        }
        tables.append({unquoted(m.captured(1)), columns});
    }
    return tables;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

// The tables every database holds. A table the schema adds beyond them (one
// that the program creates in older databases as it opens them) is not
// required here.
const QStringList &RequiredTableNames()
{
    // A name added here needs its CREATE TABLE in the schema as well, since RequiredSchema() only
    // keeps tables it finds there.
    static const QStringList names{QStringLiteral("COMPANY"), QStringLiteral("sales"), QStringLiteral("sysusers"),
                                   QStringLiteral("UserAccess"), QStringLiteral("log")};
    return names;
}

QStringList SchemaStatements()
{
    QStringList out;
    // Cuts at every semicolon, so no statement of the schema may hold one inside, as a trigger's
    // body would. The empty piece after the last semicolon is dropped.
    for (const QString &stmt : withoutComments(schemaText()).split(QLatin1Char(';')))
        if (!stmt.trimmed().isEmpty())
            out << stmt.trimmed();
    return out;
}

const SchemaTables &RequiredSchema()
{
    // Parsed at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const SchemaTables schema = [] {
        SchemaTables out;
        for (const auto &table : parseSchema(schemaText()))
            if (RequiredTableNames().contains(table.first, Qt::CaseInsensitive))
                out.append(table);
        return out;
    }();
    return schema;
}

SqlStatus CheckDatabaseFile(const QString &path, const QString &label)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return SqlStatus::failure(QCoreApplication::translate("SchemaCheck", "The database %1 cannot be read: %2").arg(label, f.errorString()));
    // The length is given because the header's 16th byte is a zero, at which a plain C string
    // would end.
    static const QByteArray header("SQLite format 3\0", 16);
    const QByteArray start = f.read(header.size());
    f.close();
    // A file shorter than the header gives fewer bytes and fails here too.
    if (start != header)
        return SqlStatus::failure(QCoreApplication::translate("SchemaCheck", "The file %1 is not a database%2.")
                                      .arg(label, start.isEmpty() ? QCoreApplication::translate("SchemaCheck", ": it is empty") : QString()));
    const QByteArray file = QFile::encodeName(path);
    // Asks for the permission only; the file is not opened for writing.
    if (::access(file.constData(), W_OK) != 0)
        return SqlStatus::failure(QCoreApplication::translate("SchemaCheck", "The database %1 cannot be written: %2").arg(label, systemError()));
    // The engine keeps its journal beside the file while it writes.
    const QString folder = QFileInfo(path).absolutePath();
    // Making a file in a folder takes both rights: to write in it and to enter it.
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
        return SqlStatus::failure(QCoreApplication::translate("SchemaCheck", "The database %1 cannot be written: its folder %2: %3")
                                      .arg(label, QDir::toNativeSeparators(folder), systemError()));
    return {};
}

SqlStatus CheckSchema(const QSqlDatabase &db, const QString &label)
{
    const Backend &backend = BackendOf(db);
    // The tables the connection sees and their columns, from the catalogue.
    QHash<QString, QSet<QString>> present;
    // A file with the right first bytes may still be refused by the engine once it is read, hence
    // the separate message.
    if (QSqlError e; !backend.readCatalogue(db, RequiredTableNames(), &present, &e)) {
        if (backend.notADatabase(e))
            return SqlStatus::failure(QCoreApplication::translate("SchemaCheck", "The file %1 is not a database.").arg(label));
        return SqlStatus::failure(QCoreApplication::translate("SchemaCheck", "The database %1 cannot be read: %2").arg(label, e.text()));
    }
    for (const auto &[table, columns] : RequiredSchema()) {
        // Both sides are in lower case, so UserAccess is found as useraccess whichever way the
        // database spells it; the messages keep the schema's spelling.
        const auto found = present.constFind(table.toLower());
        if (found == present.constEnd())
            return SqlStatus::failure(QCoreApplication::translate("SchemaCheck", "The database %1 lacks table %2.").arg(label, table));
        for (const QString &column : columns)
            if (!found->contains(column.toLower()))
                return SqlStatus::failure(
                    QCoreApplication::translate("SchemaCheck", "The database %1 lacks column %2 in %3.").arg(label, column, table));
    }
    return {};
}
