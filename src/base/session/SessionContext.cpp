/*
 * Keeps one process-wide SessionContext as a function-local static, built on the first call of
 * Session(), which the other functions here read or reset.
 */
#include "base/session/SessionContext.h"

SessionContext &Session()
{
    static SessionContext context;
    return context;
}

void SessionContext::clearOriginFlags()
{
    FromCompanyList = FromSalesList = FromClients = FromContactSearch = FromCompanySearch = FromBusinessSearch =
        FromProspects = false;
}

QString LoginDateText()
{
    return Session().LoginDate.toString(QStringLiteral("MM/dd/yyyy"));
}
