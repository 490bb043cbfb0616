#pragma once
// Dates as the screen shows them, in the default locale (set from
// Display/Language). An English (United States) or the plain C locale keeps
// the program's own forms; any other locale shows its own. What is stored
// never changes with it (DateText.h).
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

// Whether the locale keeps the program's own US forms on screen.
bool KeepsUsDates(const QLocale &locale = QLocale());
// The display format of the date pickers: "MM/dd/yyyy", or the locale's short
// date with a four-digit year ("dd.MM.yyyy").
QString PickerDateFormat(const QLocale &locale = QLocale());
// How a date is typed, as a hint in messages: the picker's format in capitals
// with the language's letters ("MM/DD/YYYY"; "TT.MM.JJJJ" in German).
QString TypedDateHint(const QLocale &locale = QLocale());
// A date as typed: in the picker's format (days and months of one digit too),
// else MM/DD/YYYY, else YYYY-MM-DD. No date when it is none of them.
QDate DateFromTypedText(const QString &typed, const QLocale &locale = QLocale());
// A stored LDATE text ("2/11/04") as the lists show it: as stored for the US
// forms, else in the picker's format; a text that is no date stands as it is.
QString ListDateText(const QString &stored, const QLocale &locale = QLocale());
// A date in the picker's format ("MM/dd/yyyy" for the US forms).
QString ScreenDateText(const QDate &date, const QLocale &locale = QLocale());
// An activity's stored time ("yyyy-MM-dd HH:mm", or a date alone
// "yyyy-MM-dd") as the screen shows it: as stored for the US forms, else the
// date in the picker's format and the time in the locale's short form; an
// empty or unreadable text stands as it is.
QString ActivityScreenText(const QString &stored, const QLocale &locale = QLocale());
// The clock line of the login screen: "Wednesday - February 11, 2004" and
// "10:00:05 AM", or the locale's long date and its time with seconds.
QString ClockDateText(const QDate &date, const QLocale &locale = QLocale());
QString ClockTimeText(const QTime &time, const QLocale &locale = QLocale());
