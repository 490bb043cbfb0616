#include "base/time/DateText.h"

#include <QStringList>

QString AgreementDateText(const QDate &date)
{
    return date.toString(QStringLiteral("M/d/yy"));
}

QDate AgreementDateFromText(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3)
        return {};
    bool okMonth = false, okDay = false, okYear = false;
    const int month = parts.at(0).toInt(&okMonth);
    const int day = parts.at(1).toInt(&okDay);
    int year = parts.at(2).toInt(&okYear);
    if (!okMonth || !okDay || !okYear || year < 0)
        return {};
    // The stored year has two digits: it is a year of this century, so that
    // 2/11/04 is 11 February 2004 and 12/31/99 is 31 December 2099.
    if (parts.at(2).size() <= 2)
        year += 2000;
    return QDate(year, month, day);
}
