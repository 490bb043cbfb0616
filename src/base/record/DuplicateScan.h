#pragma once
// Find Duplicates: the whole database read into groups of companies that
// the rule of base/record/SameCompany takes for the same firm, and the marks
// of groups that a user found are not duplicates. Nothing here needs a
// window.
#include "base/db/Sql.h"
#include "base/record/SameCompany.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

struct DuplicateGroup {
    SameReason reason = SameReason::None;
    QString key;
    // The companies, by ID, and their names.
    QStringList ids;
    QStringList names;
};

// The groups of two or more companies that share a key, largest first
// (then by reason and key); a group of the same companies as one of an
// earlier reason is left out, and so is a group of the same companies as
// one marked "not duplicates".
// progress(done, total) is called every few thousand keys read, of about
// `total`; when it returns false the scan stops and *cancelled is set.
SqlStatus ScanDuplicates(QSqlDatabase db, QList<DuplicateGroup> *groups,
                         const std::function<bool(qint64, qint64)> &progress = {}, bool *cancelled = nullptr);

// Keeps a group's mark "not duplicates", by the user at the time given.
SqlStatus MarkNotDuplicates(QSqlDatabase db, const DuplicateGroup &group, const QString &user, const QString &time);

// The reason as the window names it: "Same name", "Same telephone", "Same
// domain".
QString SameReasonText(SameReason reason);
