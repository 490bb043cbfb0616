#pragma once
// Merge Companies: two to four companies side by side, one column each, a
// row per field of Company Information. The user chooses, row by row, the
// value to keep (by default the newest that is not empty); Merge makes them
// one company, the oldest, in one transaction. Administrators only, opened
// from Find Duplicates.
#include "base/record/CompanyMerge.h"

#include <QList>
#include <QStringList>
#include <QWidget>

namespace Ui {
class frmMerge;
}

class frmMerge : public QWidget
{
    Q_OBJECT
public:
    explicit frmMerge(QWidget *parent = nullptr);
    ~frmMerge() override;

    // Opens the window on the companies with those IDs (a fresh window in
    // place of one open); none when they cannot be read (the reason shown).
    static frmMerge *Show(const QStringList &ids);

    bool LoadCompanies(const QStringList &ids);
    // The companies, the kept one first, and for each field the company
    // whose value is kept.
    const QList<MergeCompany> &companies() const { return m_companies; }
    const QList<int> &choices() const { return m_choices; }
    void choose(int field, int company);

signals:
    // After a merge: the company kept, its name now, and those merged into it.
    void merged(const QString &kept, const QString &name, const QStringList &away);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Ui::frmMerge *ui;
    QList<MergeCompany> m_companies;
    QList<int> m_choices;

    void cmdMerge_Click();
    void cmdClose_Click();
    void showChoice(int field);
};
