#pragma once
// The rows of an ordered statement for a grid, read a page at a time: the
// first page when the statement is set, each next one when the view scrolls
// to the end of those read. Nothing is held open between pages. For a long
// list that a user reads from its top (a record's history, newest first).
// Nothing here needs a window.
#include "base/db/Sql.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantList>

#include <functional>

// How a column's stored text is shown (a date in the user's locale).
using ScreenText = std::function<QString(const QString &)>;

class PagedQueryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The first page: about what a grid shows at once; each later page is
    // larger.
    static constexpr int FirstPageRows = 64;
    static constexpr int PageRows = 256;

    explicit PagedQueryModel(QObject *parent = nullptr);

    // Reads the first page of a new statement; sql orders its rows with no
    // ties and has no LIMIT of its own. On failure the model is empty and
    // the reason returned. `shown` gives the columns whose stored text the
    // screen shows in another form; the edit role keeps the stored value.
    SqlStatus setQuery(const QString &sql, const Binds &binds, const QStringList &captions,
                       const QHash<int, ScreenText> &shown = {});
    void clear();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex &parent = QModelIndex()) override;

private:
    // Reads up to count rows after those held; *rows receives them.
    SqlStatus readPage(int count, QList<QVariantList> *rows, int *columns) const;
    QString m_sql;
    Binds m_binds;
    QStringList m_captions;
    QHash<int, ScreenText> m_shown;
    QList<QVariantList> m_rows;
    int m_columns = 0;
    bool m_atEnd = true;
};
