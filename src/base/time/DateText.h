#pragma once
// Date texts as the program stores them.
#include <QDate>
#include <QString>

// The date of agreement as stored in LDATE: "M/D/YY" (11 February 2004 gives
// 2/11/04).
QString AgreementDateText(const QDate &date);
// Reads a stored LDATE text back, month first. A two-digit year is a year of
// this century (00 to 99 give 2000 to 2099); a four-digit year stands as
// written. A text that is no such date gives an invalid date.
QDate AgreementDateFromText(const QString &text);
