#pragma once
// The language of the program's texts and the locale of the dates and numbers
// on screen: the setting Display/Language ("system", the default, or a
// language code such as "de"), else the user's locale. What is stored never
// follows it.
#include <QLocale>
#include <QString>

// The locale the setting names: the system's for "system" or an empty value.
QLocale LanguageLocale(const QString &setting);

// Installs the program's translation and Qt's own (standard buttons and
// dialogs) for the locale of Display/Language, and makes that locale the
// default one, so that QLocale() formats the screen's dates and numbers.
// Installing again replaces the translators installed before. English, the
// source language, installs none. Needs a QCoreApplication.
void InstallLanguage();
// The same for a locale named directly (tests choose German with it).
void InstallLanguage(const QLocale &locale);
