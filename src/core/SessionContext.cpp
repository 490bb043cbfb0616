/*
 * Hands out the one session object that callers share and picks, from its origin flags, the
 * screens to open again. Session() returns a reference, so a flag set through it is the flag that
 * ReopenOriginScreen later reads and clears.
 */
#include "core/SessionContext.h"

#include "core/Screens.h"

SessionContext &Session()
{
    static SessionContext context;
    return context;
}

void SessionContext::clearOriginFlags()
{
    FromCompanyList = FromSalesList = FromClients = FromContactSearch = FromCompanySearch =
        FromBusinessSearch = FromProspects = false;
}

QString LoginDateText()
{
    return Session().LoginDate.toString(QStringLiteral("MM/dd/yyyy"));
}

void ReopenOriginScreen()
{
    SessionContext &s = Session();
    // The flags in their fixed order; a step that stops ends the rule.
    struct Step {
        bool SessionContext::*flag;
        ScreenId screen;
        bool stop;
    };
    // With FromSalesList, FromProspects and FromClients set, the sales list opens, then the
    // prospects, and the rule ends there: FromClients stays set for a later call.
    static const Step steps[] = {
        {&SessionContext::FromCompanyList, ScreenId::CompanyList, true},
        {&SessionContext::FromSalesList, ScreenId::SalesList, false},
        {&SessionContext::FromProspects, ScreenId::Prospects, true},
        {&SessionContext::FromClients, ScreenId::Clients, false},
        {&SessionContext::FromCompanySearch, ScreenId::CompanySearch, false},
        {&SessionContext::FromBusinessSearch, ScreenId::BusinessSearch, true},
        {&SessionContext::FromContactSearch, ScreenId::ContactSearch, true},
    };
    for (const Step &step : steps) {
        if (!(s.*step.flag))
            continue;
        OpenScreen(step.screen);
        s.*step.flag = false;
        if (step.stop)
            return;
    }
}
