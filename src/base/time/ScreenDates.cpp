/*
 * Turns dates and times into screen text, and typed text back into dates, by locale. KeepsUsDates
 * splits the work: US English and C keep fixed forms, while other locales use their own formats.
 * Display, typing and the typing hint share PickerDateFormat, so that they agree with each other.
 */
#include "base/time/ScreenDates.h"

#include "base/time/DateText.h"

#include <QCoreApplication>
#include <QRegularExpression>

bool KeepsUsDates(const QLocale &locale)
{
    return locale.language() == QLocale::C ||
           (locale.language() == QLocale::English && locale.territory() == QLocale::UnitedStates);
}

QString PickerDateFormat(const QLocale &locale)
{
    if (KeepsUsDates(locale))
        return QStringLiteral("MM/dd/yyyy");
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // A two-digit year would hide the century of an agreement.
    static const QRegularExpression shortYear(QStringLiteral("(?<!y)yy(?!y)"));
    // The pattern matches only a "yy" with no further y beside it: "dd.MM.yy" becomes
    // "dd.MM.yyyy", while a format that already has "yyyy" stays as it is.
    format.replace(shortYear, QStringLiteral("yyyy"));
    return format;
}

QString TypedDateHint(const QLocale &locale)
{
    // The letters of day, month and year as the language writes them.
    const QString day = QCoreApplication::translate("ScreenDates", "D", "the letter of a day in MM/DD/YYYY");
    const QString month = QCoreApplication::translate("ScreenDates", "M", "the letter of a month in MM/DD/YYYY");
    const QString year = QCoreApplication::translate("ScreenDates", "Y", "the letter of a year in MM/DD/YYYY");
    QString hint;
    for (const QChar c : PickerDateFormat(locale))
        hint += c == QLatin1Char('d') ? day : c == QLatin1Char('M') ? month : c == QLatin1Char('y') ? year : QString(c);
    return hint;
}

QDate DateFromTypedText(const QString &typed, const QLocale &locale)
{
    const QString text = typed.trimmed();
    // The picker's format read leniently: "d.M.yyyy" takes "01.02.2027" too.
    QString lenient = PickerDateFormat(locale);
    lenient.replace(QStringLiteral("dd"), QStringLiteral("d")).replace(QStringLiteral("MM"), QStringLiteral("M"));
    // The order settles texts that fit two forms. With a picker format of "dd/MM/yyyy",
    // "03/04/2027" is 3 April; "12/31/2027" has no month 31 there, so the next form reads it as 31
    // December.
    for (const QString &form : {lenient, QStringLiteral("M/d/yyyy"), QStringLiteral("yyyy-M-d")}) {
        const QDate date = QDate::fromString(text, form);
        if (date.isValid())
            return date;
    }
    return {};
}

QString ListDateText(const QString &stored, const QLocale &locale)
{
    if (KeepsUsDates(locale))
        return stored;
    const QDate date = AgreementDateFromText(stored);
    // With the format "dd.MM.yyyy", a stored "2/11/04" is shown as "11.02.2004".
    return date.isValid() ? ScreenDateText(date, locale) : stored;
}

QString ScreenDateText(const QDate &date, const QLocale &locale)
{
    return locale.toString(date, PickerDateFormat(locale));
}

QString ActivityScreenText(const QString &stored, const QLocale &locale)
{
    if (KeepsUsDates(locale) || stored.isEmpty())
        return stored;
    const QDate date = QDate::fromString(stored.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return stored;
    if (stored.size() == 10)
        return ScreenDateText(date, locale);
    const QTime time = QTime::fromString(stored.mid(11), QStringLiteral("HH:mm"));
    // Index 10 exists here: a valid date took ten characters and a text of exactly ten has already
    // returned. Seconds after the minutes make the time invalid, so such a text is shown as
    // stored.
    if (stored.at(10) != QLatin1Char(' ') || !time.isValid())
        return stored;
    return ScreenDateText(date, locale) + QLatin1Char(' ') + locale.toString(time, QLocale::ShortFormat);
}

QString ClockDateText(const QDate &date, const QLocale &locale)
{
    if (KeepsUsDates(locale))
        return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, QStringLiteral("dddd - MMMM dd, yyyy"));
    return locale.toString(date, QLocale::LongFormat);
}

QString ClockTimeText(const QTime &time, const QLocale &locale)
{
    if (KeepsUsDates(locale))
        return QLocale(QLocale::English, QLocale::UnitedStates).toString(time, QStringLiteral("hh:mm:ss AP"));
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // Seconds are put right after the minutes, so that a marker behind them keeps its place: "h:mm
    // AP" becomes "h:mm:ss AP".
    if (!format.contains(QLatin1Char('s')))
        format.replace(QRegularExpression(QStringLiteral("mm")), QStringLiteral("mm:ss"));
    return locale.toString(time, format);
}
