/*
 * Turns the text of a report definition into a ReportDefinition, one "Key: value" line at a time.
 * ParseReportDefinition splits off the key and hands source, sort and column values to parsers of
 * their own, which fill a local draft or give a reason for refusing, to which fail() adds the line
 * number. The first bad line ends the reading. Once all lines are read, the draft must have a
 * source and a column, and gets the default header or footer where the text gave none.
 */
#include "report/ReportDefinition.h"

#include <QRegularExpression>

#include <cmath>
#include <QCoreApplication>

namespace {

// ASCII only, and the whole text must match: "CNAME" and "_x1" pass; "1x", "a b" and the empty
// text do not.
bool isName(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

// Splits at the first dot: "log.Date" gives table log and column Date, while "CNAME" leaves the
// table empty. In "a.b.c" the column becomes "b.c", which isName refuses. *field is written even
// when the result is false.
bool parseField(const QString &text, ReportField *field)
{
    const QString t = text.trimmed();
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        *field = {QString(), t};
        return isName(t);
    }
    *field = {t.left(dot).trimmed(), t.mid(dot + 1).trimmed()};
    return isName(field->table) && isName(field->column);
}

// Returns false in every case so that a caller can return it directly. The reason is put in last
// because it can quote the user's text: a "%1" in it is then not taken for a place marker.
bool fail(int line, const QString &what, QString *error)
{
    *error = QCoreApplication::translate("ReportDefinition", "line %1: %2").arg(line).arg(what);
    return false;
}

bool parseSource(const QString &value, ReportDefinition *def, QString *why)
{
    const QStringList words = value.simplified().split(QLatin1Char(' '));
    if (words.size() == 1 && isName(words[0])) {
        def->tables = {words[0]};
        return true;
    }
    // The count is tested first, so the later words are read only if they exist. "join" and "on"
    // may be in any case; the names are kept as written.
    if (words.size() == 5 && words[1].compare(QLatin1String("join"), Qt::CaseInsensitive) == 0 &&
        words[3].compare(QLatin1String("on"), Qt::CaseInsensitive) == 0 && isName(words[0]) && isName(words[2]) &&
        isName(words[4])) {
        def->tables = {words[0], words[2]};
        def->joinColumn = words[4];
        return true;
    }
    *why = QCoreApplication::translate("ReportDefinition", "the source is one table (\"COMPANY\") or two joined on a column (\"sales join COMPANY on ID\")");
    return false;
}

bool parseSort(const QString &value, ReportDefinition *def, QString *why)
{
    // A later sort line replaces the keys of an earlier one, whereas column lines add up.
    def->sort.clear();
    // Empty parts are skipped, so "CNAME," is one key and an empty value means no sorting. A part
    // of blanks alone is not empty and is refused below.
    for (const QString &part : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QStringList words = part.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ReportSortKey key;
        if (words.isEmpty() || !parseField(words.takeFirst(), &key.field)) {
            *why = QCoreApplication::translate("ReportDefinition", "each sort key is a field, for example \"CNAME\" or \"log.Date as MM/DD/YYYY desc\"");
            return false;
        }
        // The words after the field may come in any order, and the last of asc and desc counts.
        // "log.Date as MM/DD/YYYY desc" sets monthDayYear, then descending.
        while (!words.isEmpty()) {
            const QString w = words.takeFirst();
            if (w.compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0)
                key.descending = true;
            else if (w.compare(QLatin1String("asc"), Qt::CaseInsensitive) == 0)
                key.descending = false;
            else if (w.compare(QLatin1String("as"), Qt::CaseInsensitive) == 0 && !words.isEmpty() &&
                     words.first().compare(QLatin1String("MM/DD/YYYY"), Qt::CaseInsensitive) == 0) {
                // The format word is used up together with "as"; left in the list, it would be
                // refused as unknown on the next turn.
                words.removeFirst();
                key.monthDayYear = true;
            } else {
                *why =
                    QCoreApplication::translate("ReportDefinition", "unknown word \"%1\" in the sort order (allowed: asc, desc, as MM/DD/YYYY)").arg(w);
                return false;
            }
        }
        def->sort << key;
    }
    return true;
}

// "CNAME | Company Name | 30 | right | wrap" has the full five parts; the first three are
// required. A caption cannot hold a "|", since the value is split there first.
bool parseColumn(const QString &value, ReportDefinition *def, QString *why)
{
    const QStringList parts = value.split(QLatin1Char('|'));
    ReportColumn c;
    if (parts.size() < 3 || parts.size() > 5 || !parseField(parts[0], &c.field)) {
        *why = QCoreApplication::translate("ReportDefinition", "a column is \"FIELD | Caption | WIDTH [| left, right or center] [| wrap]\"");
        return false;
    }
    c.caption = parts[1].trimmed();
    bool ok = false;
    c.width = parts[2].trimmed().toDouble(&ok);
    // nan compares false with every bound: a value that is not a finite
    // number is out of range like any other.
    if (!ok || !std::isfinite(c.width) || c.width <= 0 || c.width > 1000) {
        *why = QCoreApplication::translate("ReportDefinition", "the width \"%1\" is not a number from 1 to 1000").arg(parts[2].trimmed());
        return false;
    }
    // Options are known by their word, not their place, so "wrap | right" means the same as "right
    // | wrap".
    for (int i = 3; i < parts.size(); ++i) {
        const QString w = parts[i].trimmed().toLower();
        if (w == QLatin1String("left"))
            c.align = ReportAlign::Left;
        else if (w == QLatin1String("right"))
            c.align = ReportAlign::Right;
        else if (w == QLatin1String("center") || w == QLatin1String("centre"))
            c.align = ReportAlign::Center;
        else if (w == QLatin1String("wrap"))
            c.wrap = true;
        else if (w == QLatin1String("nowrap") || w.isEmpty())
            c.wrap = false;
        else {
            *why = QCoreApplication::translate("ReportDefinition", "unknown column option \"%1\" (allowed: left, right, center, wrap, nowrap)")
                       .arg(parts[i].trimmed());
            return false;
        }
    }
    def->columns << c;
    return true;
}

} // namespace

QStringList DefaultReportHeader()
{
    return {QStringLiteral("[title] | | Printed [date] [time]")};
}

QStringList DefaultReportFooter()
{
    return {QStringLiteral(" | Page [page] of [pages] | ")};
}

// Works on a local draft and copies it out at the end, so *definition is untouched when this
// returns false. For title, orientation, paper and font size the last line counts.
bool ParseReportDefinition(const QString &text, ReportDefinition *definition, QString *error)
{
    ReportDefinition def;
    bool headerSet = false, footerSet = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const int no = i + 1;
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        // The first colon divides the line, so a value may hold more of them: "Title: Sales:
        // North" has the value "Sales: North". The test refuses a missing colon (-1) and an empty
        // key (0) alike.
        const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            return fail(no, QCoreApplication::translate("ReportDefinition", "expected \"Key: value\""), error);
        const QString key = trimmed.left(colon).trimmed().toLower();
        const QString value = trimmed.mid(colon + 1).trimmed();
        QString why;
        if (key == QLatin1String("title")) {
            def.title = value;
        } else if (key == QLatin1String("source")) {
            if (!parseSource(value, &def, &why))
                return fail(no, why, error);
        } else if (key == QLatin1String("sort")) {
            if (!parseSort(value, &def, &why))
                return fail(no, why, error);
        } else if (key == QLatin1String("column")) {
            if (!parseColumn(value, &def, &why))
                return fail(no, why, error);
        } else if (key == QLatin1String("orientation")) {
            if (value.compare(QLatin1String("portrait"), Qt::CaseInsensitive) == 0)
                def.landscape = false;
            else if (value.compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0)
                def.landscape = true;
            else
                return fail(no, QCoreApplication::translate("ReportDefinition", "the orientation is portrait or landscape"), error);
        } else if (key == QLatin1String("paper")) {
            static const QStringList papers{QStringLiteral("A4"), QStringLiteral("Letter"), QStringLiteral("Legal")};
            bool known = false;
            // The spelling of the list is stored, not that of the text: "letter" becomes "Letter",
            // so later code can compare exactly.
            for (const QString &p : papers)
                if (value.compare(p, Qt::CaseInsensitive) == 0) {
                    def.paper = p;
                    known = true;
                }
            if (!known)
                return fail(no, QCoreApplication::translate("ReportDefinition", "the paper is A4, Letter or Legal"), error);
        } else if (key == QLatin1String("font size")) {
            bool ok = false;
            def.fontSize = value.toDouble(&ok);
            if (!ok || !std::isfinite(def.fontSize) || def.fontSize < 4 || def.fontSize > 36)
                return fail(no, QCoreApplication::translate("ReportDefinition", "the font size is a number of points from 4 to 36"), error);
        } else if (key == QLatin1String("header")) {
            // Only the first header line clears the list; the next ones add to it in order. An
            // empty "Header:" counts as given too, and so keeps the default header away. The
            // footer works the same way.
            if (!headerSet)
                def.header.clear();
            headerSet = true;
            def.header << value;
        } else if (key == QLatin1String("footer")) {
            if (!footerSet)
                def.footer.clear();
            footerSet = true;
            def.footer << value;
        } else {
            return fail(no, QCoreApplication::translate("ReportDefinition", "unknown key \"%1\"").arg(trimmed.left(colon).trimmed()), error);
        }
    }
    // What is lacking is known only at the end, so the message names the last line.
    if (def.tables.isEmpty())
        return fail(lines.size(), QCoreApplication::translate("ReportDefinition", "the definition names no source"), error);
    if (def.columns.isEmpty())
        return fail(lines.size(), QCoreApplication::translate("ReportDefinition", "the definition has no column"), error);
    if (!headerSet)
        def.header = DefaultReportHeader();
    if (!footerSet)
        def.footer = DefaultReportFooter();
    *definition = def;
    return true;
}
