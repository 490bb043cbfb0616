#pragma once
// The three account types a company has: a lead, a prospect or a client.
// Company Information stores no other, and an import takes no other.
#include <QString>
#include <QStringList>

inline const QStringList &AccountTypes()
{
    static const QStringList types{QStringLiteral("LEAD"), QStringLiteral("PROSPECT"), QStringLiteral("CLIENT")};
    return types;
}

inline bool IsAccountType(const QString &text)
{
    return AccountTypes().contains(text);
}
