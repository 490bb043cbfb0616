#include "company/CompanyDuplicates.h"

#include "core/Messages.h"
#include "base/app/Settings.h"

#include <QSqlRecord>
#include <QCoreApplication>

SqlStatus CompanyNameStored(const QString &name, bool *stored)
{
    QSqlRecord row;
    return ReadFirstRow(QStringLiteral("SELECT CNAME FROM COMPANY WHERE CNAME = ? LIMIT 1"), {name}, &row, stored);
}

SameCompanyChoice ConfirmSameCompany(const CompanyToStore &company, SameCompany *stored)
{
    SameCompany match;
    if (stored)
        *stored = match;
    if (!Setting(SettingKey::WarnDuplicateNames).toBool())
        return SameCompanyChoice::Save;
    CompanyToStore asked = company;
    if (!company.ownId.isEmpty()) {
        // An update is asked only about the keys it changes.
        QSqlRecord own;
        bool found = false;
        if (ReadFirstRow(QStringLiteral("SELECT NKEY, PKEY, DKEY FROM COMPANY_KEYS WHERE ID = ?"), {company.ownId},
                         &own, &found) &&
            found) {
            if (normalisedName(company.name) == own.value(0).toString())
                asked.name.clear();
            if (phoneKey(company.telephone) == own.value(1).toString())
                asked.telephone.clear();
            if (domainKey(company.email, company.website) == own.value(2).toString())
                asked.email.clear(), asked.website.clear();
        }
    }
    auto find = [&] {
        return findSameCompany(DbConnection(), asked.name, asked.telephone, asked.email, asked.website, company.ownId,
                               &match);
    };
    // A read is run again on a new connection, as every read is, so that
    // the save after it finds the connection made anew.
    SqlStatus s = find();
    if (!s && ReconnectIfLost())
        s = find();
    if (!s || !match.found())
        return SameCompanyChoice::Save;
    if (stored)
        *stored = match;
    const QString what = match.reason == SameReason::Name
                             ? QCoreApplication::translate("CompanyDuplicates", "The same name (%1) as %2, ID %3.")
                         : match.reason == SameReason::Telephone
                             ? QCoreApplication::translate("CompanyDuplicates", "The same telephone (%1) as %2, ID %3.")
                             : QCoreApplication::translate("CompanyDuplicates", "The same domain (%1) as %2, ID %3.");
    const QString text =
        QCoreApplication::translate("CompanyDuplicates", "A company named %1 already exists. Save another one?")
            .arg(match.name) +
        QStringLiteral("\n\n") + what.arg(match.key, match.name, match.id);
    switch (ShowMessage(text, MsgIcon::Question, MsgButtons::YesNoOpen, QStringLiteral("Kelvo System"))) {
    case MsgResult::Yes:
        return SameCompanyChoice::Save;
    case MsgResult::Open:
        return SameCompanyChoice::OpenStored;
    default:
        return SameCompanyChoice::Cancel;
    }
}
