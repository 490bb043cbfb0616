#include "base/time/ScreenDates.h"

#include "base/time/DateText.h"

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
    format.replace(shortYear, QStringLiteral("yyyy"));
    return format;
}

QString ListDateText(const QString &stored, const QLocale &locale)
{
    if (KeepsUsDates(locale))
        return stored;
    const QDate date = AgreementDateFromText(stored);
    return date.isValid() ? locale.toString(date, PickerDateFormat(locale)) : stored;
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
    if (!format.contains(QLatin1Char('s')))
        format.replace(QRegularExpression(QStringLiteral("mm")), QStringLiteral("mm:ss"));
    return locale.toString(time, format);
}
