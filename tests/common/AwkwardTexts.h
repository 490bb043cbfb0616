#pragma once
// Every kind of text a spreadsheet must give back as it was: quotes, commas,
// semicolons and tabs (a spreadsheet's import splits on all three), line
// breaks, non-Latin letters, formula starts and texts that already begin
// with the apostrophe that protects them. Header only, for the unit tests too.
#include <QList>
#include <QStringList>

inline const QList<QStringList> &AwkwardTexts()
{
    static const QList<QStringList> texts{
        {QStringLiteral("O'BRIEN & SONS"), QStringLiteral("12 MAIN ST, SUITE 4\nMAKATI CITY\r\nMETRO MANILA"),
         QStringLiteral("=1+2"), QStringLiteral("SAYS \"HELLO\", THEN LEAVES")},
        {QStringLiteral("ООО РОМАШКА 株式会社"), QString(), QStringLiteral("-5"), QStringLiteral("@HOME")},
        {QStringLiteral("'=ALREADY QUOTED"), QStringLiteral("\tTAB FIRST"), QStringLiteral("+63 2 555 0101"),
         QStringLiteral("''+TWICE")},
        {QStringLiteral("TAB\tSEMI;COLON"), QStringLiteral("A;B"), QStringLiteral("02 555\t0101"),
         QStringLiteral("X\tY;Z")},
    };
    return texts;
}
