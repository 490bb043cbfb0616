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
    // A view sets up every row it is told of (a section of its row header
    // each: about 10 ms and 8 MB a million rows). A longer list than this
    // tells its view of its first rows only, and of the rest when
    // showAllRows() is called: the grid calls it once it has painted them,
    // so that ten million rows do not hold back the first paint.
    static int rowsShownFirst() { return s_rowsShownFirst; }
    // (A test sets it lower.)
    static void setRowsShownFirst(int rows) { s_rowsShownFirst = rows; }

    explicit ListModel(QObject *parent = nullptr);
    ~ListModel() override;

    // Reads the row count of a new list and starts over; on failure the list
    // is empty and the reason returned.
    SqlStatus setQuery(const ListQuery &query, const QStringList &captions);
    void clear();
    // Tells the view of the rows it does not know of yet (rowsWaiting), at
    // the end of the list, by a reset (the view's current cell is the
    // caller's to set again); nothing when it knows them all.
    void showAllRows();
    qint64 rowsWaiting() const { return m_waiting; }
    // Reads the list again in place, after another copy changed the data:
    // the row count anew, and the rows as the view asks for them. Returns
    // where the given rows stand now: each by its sort key, so a row that
    // went gives the place of the row after it (the last row when it was
    // last). On failure the list stays as it was and the rows where they
    // were.
    QList<int> refresh(const QList<int> &follow);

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
    // Reads the list's columns and its counts (all rows, rows without a
    // value in the sort column), and where asked the columns that hold
    // dates of agreement.
    SqlStatus readShape(const ListQuery &query, int *columns, qint64 counts[2],
                        QList<int> *dateColumns = nullptr) const;
    // Sets the parts from the counts.
    void setParts(const qint64 counts[2]);
    // Tells the view of the new row count and that every row may have
    // changed, keeping its rows and columns (no reset).
    void changeRowsInPlace(qint64 before, qint64 rows);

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
    // Reads up to limit rows of a part in its order (or backwards), from the
    // key on (none: an end of the part), skipping the first skip; each row's
    // values are followed by its sort key and its row key.
    bool readRows(int part, const QVariantList *from, bool descending, bool inclusive, qint64 skip, qint64 limit,
                  QList<QVariantList> *rows) const;
    // How many rows of a part come before the key, from its start; or -1.
    qint64 rowsBefore(int part, const QVariantList &key, bool fromEnd) const;
    qint64 rowsBetween(int part, const QVariantList &from, const QVariantList &to) const;
    qint64 countRows(int part, const QStringList &conditions, const Binds &binds) const;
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
    qint64 m_rows = 0;    // the rows the view knows of
    qint64 m_waiting = 0; // and those it does not know of yet
    static inline int s_rowsShownFirst = 1 << 16;
    mutable QHash<quint64, Page> m_pages;
    mutable QList<quint64> m_used; // pages held, the last used last
    mutable QList<QMap<qint64, Bounds>> m_bounds;
    mutable int m_pagesRead = 0;
    mutable PageRead m_lastRead;
    // For each part, the keys of its rows 0, SampleEvery, 2 * SampleEvery...
    QList<QList<QVariantList>> m_sample;
    // For each part, keys whose rows on are known to start at a row of the
    // part (found when the list was read again in place): the row and the key.
    QList<QList<QPair<qint64, QVariantList>>> m_anchors;
    bool m_sampled = false;
    quint32 m_generation = 0;
};
