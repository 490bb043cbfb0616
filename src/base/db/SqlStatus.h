#pragma once
// What a statement helper returns, and the values it binds.
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

using Binds = QVariantList;
using Fields = QList<QPair<QString, QVariant>>;

struct SqlStatus {
    bool ok = true;
    QString error;
    explicit operator bool() const { return ok; }
    static SqlStatus failure(const QString &reason) { return {false, reason}; }
};
