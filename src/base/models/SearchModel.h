#pragma once
// The rows of a search for its grid: the rows of the newest text only, a page
// at a time as the view needs them, read by the search thread
// (SearchThread.h). Nothing here needs a window.
#include "base/search/SearchPlan.h"

#include <QAbstractTableModel>
#include <QStringList>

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
    // Reads the search again in place, after another copy changed the data:
    // as many rows as are shown, from the top. The rows at follow (the
    // current row, the top of the view) are looked for among the new rows;
    // refreshed() tells where they stand then (a row that went: the row
    // that took its place). A search under way brings new rows anyway.
    void refresh(const QList<int> &follow);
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
    // The rows read again in place are in: where the rows followed stand.
    void refreshed(const QList<int> &placed);

private:
    quint64 m_id;
    quint64 m_ticket = 0;
    QStringList m_captions;
    QList<QStringList> m_rows;
    SearchQuery m_query;
    bool m_waitingFirst = false;
    bool m_waitingMore = false;
    bool m_atEnd = true;
    // A reading in place under way: the rows followed, their contents.
    bool m_refreshing = false;
    bool m_refreshAgain = false;
    QList<int> m_follow;
    QList<QStringList> m_followRows;
    SearchPath m_path = SearchPath::NameOrder;
};
