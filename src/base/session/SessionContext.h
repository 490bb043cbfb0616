#pragma once
// The process-wide values through which the screens talk to each other: who
// is signed in, when the login screen appeared, the session's trail and the
// origin flags that tell a record screen which list or search fed it.
#include <QDate>
#include <QString>

struct SessionContext {
    QString CurrentUser;
    QString CurrentLevel; // "ADMINISTRATOR", "ENCODER", ...: set at login
    QString LoginTime;    // "HH:mm:ss", taken when the login screen loads
    QDate LoginDate;
    QString AccessedModules;
    QString LogKey; // the Key of the session's log row, kept from login on

    bool FromCompanyList = false;
    bool FromSalesList = false;
    bool FromClients = false;
    bool FromContactSearch = false;
    bool FromCompanySearch = false;
    bool FromBusinessSearch = false;
    bool FromProspects = false;

    void clearOriginFlags();
    // Whether the signed-in user sees and assigns everyone's activities:
    // every level but ENCODER, as with the menus.
    bool seesEveryone() const { return CurrentLevel != QLatin1String("ENCODER"); }
};

SessionContext &Session();

// The session's log date as stored: "MM/DD/YYYY".
QString LoginDateText();
