#pragma once
// Searches that never block typing. Each query runs on a database connection
// of its own, on a thread of its own; the window's thread only hands over the
// newest text and takes the rows that come back. A newer text makes every
// older query stale: it is dropped before it runs, and its rows, should they
// still come, are never shown. The grid shows the rows of the newest text
// only, a page at a time as the view needs them. Nothing here needs a window.
#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <functional>
#include <QStringList>

// What a search lists. Every kind is ordered by company name.
struct SearchQuery {
    enum class Kind {
        Name, // companies with an ID whose name contains text (LIKE "%" text "%", ignoring letter case)
        Unit, // companies whose CTBU equals text
        All,  // every company
    };
    Kind kind = Kind::All;
    QString text;
    QString columns; // the columns shown, company name first, e.g. "CNAME, CACCT"
};

// How a query is answered on the search connection.
enum class SearchPath {
    NameOrder,   // the ordered name (or unit and name) index, read a page at a time
    Containment, // the containment index finds the few names, then they are ordered
};

// The rows of one search for a grid.
class SearchModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit SearchModel(const QStringList &captions, QObject *parent = nullptr);
    ~SearchModel() override;

    // Starts the search; the rows shown so far stay until its first rows come.
    void search(const SearchQuery &query);
    // Whether rows of the newest search are still to come.
    bool busy() const;
    // Rows still to come are given up (the search thread was stopped).
    void stopWaiting() { m_waitingFirst = m_waitingMore = false; }
    // How the newest search was answered (tests and benchmarks).
    SearchPath lastPath() const { return m_path; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

    // Called on the window's thread with what the search connection read.
    void deliver(quint64 ticket, const QList<QStringList> &rows, bool first, bool atEnd, SearchPath path,
                 const QString &error);

signals:
    // The first rows of the newest search are in (ok false: its query failed).
    void searched(bool ok, const QString &error);

private:
    quint64 m_id;
    quint64 m_ticket = 0;
    QStringList m_captions;
    QList<QStringList> m_rows;
    SearchQuery m_query;
    bool m_waitingFirst = false;
    bool m_waitingMore = false;
    bool m_atEnd = true;
    SearchPath m_path = SearchPath::NameOrder;
};

// Rows read for the first view of a search, and for each later page.
inline constexpr int SearchFirstPage = 64;
inline constexpr int SearchPage = 256;
// Up to this many names found by the containment index are read and
// ordered (fewer on a smaller table: about the square root of twice its
// rows, at least a first page); more, and the ordered name index finds the
// first page sooner.
inline constexpr int SearchContainmentLimit = 2000;

// Runs one page of a search on the given connection, on the caller's thread:
// the first page (offset 0) of a name search may come from the containment
// index, and then holds every row; any other page is read from the ordered
// index, count rows from offset. stale() is asked between steps. This is what
// the search thread runs; benchmarks run it raw on a connection of theirs.
SearchPath RunSearchQuery(QSqlDatabase db, const SearchQuery &query, int offset, int count, QList<QStringList> *rows,
                          QString *error, const std::function<bool()> &stale = {});

// On the server, a name search first reads this many names in order: a text
// that enough of them hold (more the smaller the table) is answered by the
// ordered index, any other by the trigram index.
inline constexpr int SearchServerProbe = 2000;

// Processes window events until no search has rows to come (tests,
// benchmarks), at most timeoutMs.
void WaitForSearches(int timeoutMs = 10000);
// Stops the search thread and closes its connection (the shared connection
// is being closed or reopened). The next search starts them again.
void StopSearches();
