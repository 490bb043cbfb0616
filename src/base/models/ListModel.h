#pragma once
// The paging model of a list: the rows of a ListQuery for a grid, read a page
// at a time as the view needs them. Nothing here needs a window.
#include "base/db/Sql.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QMap>
#include <QStringList>

// The rows of a list. The row count comes from the database; rows are read a
// page at a time and only the pages last used are kept. Once the list has
// opened, the sort keys of every SampleEvery-th row are read off the window's
// thread (ListSample.h); a page is then read from the sampled key at or just
// before its first row. Until they are there, a page is found from the sort
// key of a page next to it, or from the nearer end of the list.
class ListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int PageRows = 128;
    static constexpr int PagesKept = 16;
    static constexpr int SampleEvery = PageRows;

    explicit ListModel(QObject *parent = nullptr);
    ~ListModel() override;

    // Reads the row count of a new list and starts over; on failure the list
    // is empty and the reason returned.
    SqlStatus setQuery(const ListQuery &query, const QStringList &captions);
    void clear();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // How many rows are held now, and how many statements have read pages.
    int rowsHeld() const;
    int pagesRead() const { return m_pagesRead; }
    // Whether the sampled keys are there, and how many of them.
    bool sampled() const { return m_sampled; }
    qint64 sampledKeys() const;
    // The statement that read the last page, and the rows it skipped.
    struct PageRead {
        QString sql;
        Binds binds;
        qint64 skipped = 0;
    };
    const PageRead &lastRead() const { return m_lastRead; }

private:
    // Forgets the list's rows; with keepPages the pages read stay held until
    // newer pages push them out.
    void forgetRows(bool keepPages = false);

    // Rows without a value in the sort column come in a part of their own
    // (first on SQLite, last on a server), ordered by the row key alone.
    struct Part {
        bool named = true; // the sort column holds a value
        qint64 start = 0;  // the part's first row in the list
        qint64 count = 0;
    };
    struct Page {
        QList<QVariantList> rows;
    };
    struct Bounds {
        QVariantList first, last; // the sort keys of the page's first and last rows
    };

    const QVariantList *row(qint64 r) const;
    bool loadPage(int part, qint64 page) const;
    QString partCondition(int part) const;
    QString keyCondition(int part, bool after, bool inclusive, Binds *binds, const QVariantList &key) const;
    QString orderBy(int part, bool descending) const;
    // Starts the read of the sampled keys of the list as it is now.
    void sample();
    // A page's key: the list's generation (each new query starts one), its
    // part and its number. Pages of an earlier generation are never found
    // again and leave as pages are read, the oldest first, so a refill does
    // not spend its time freeing the rows it replaces.
    quint64 pageId(int part, qint64 page) const
    {
        return (quint64(m_generation & 0x7fff) << 49) | (quint64(part) << 48) | quint64(page);
    }

    ListQuery m_query;
    QStringList m_captions;
    QList<int> m_dateColumns; // LDATE, shown in the user's locale
    int m_columns = 0;
    QList<Part> m_parts;
    qint64 m_rows = 0;
    mutable QHash<quint64, Page> m_pages;
    mutable QList<quint64> m_used; // pages held, the last used last
    mutable QList<QMap<qint64, Bounds>> m_bounds;
    mutable int m_pagesRead = 0;
    mutable PageRead m_lastRead;
    // For each part, the keys of its rows 0, SampleEvery, 2 * SampleEvery...
    QList<QList<QVariantList>> m_sample;
    bool m_sampled = false;
    quint32 m_generation = 0;
};
