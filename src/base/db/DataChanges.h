#pragma once
// Changes that another running copy of the program commits to the companies
// and sales records, told to the open lists and searches so that they show
// them. How a change is learnt is the database's (Backend::watchChanges):
// SQLite's change counter of the file, read on a timer; a server's
// notification, sent by a trigger in the writing transaction. A change this
// copy makes on its own connection is not told: the screen that made it
// shows it already. Nothing here needs a window.
#include <QObject>
#include <QTimer>

#include <memory>

class QSqlDatabase;

// What a backend gives to watch one connection: changed() once another
// connection committed a change (maybe several at once).
class ChangeWatch : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void changed();
};

// The watch of the shared connection: "the data changed", for every list.
class DataChanges : public QObject
{
    Q_OBJECT
public:
    static DataChanges *instance();

    // Watches the shared connection, opened or opened again; an earlier
    // watch goes. Without an application (a command without windows) it
    // watches nothing.
    void start();
    // The shared connection is being closed.
    void stop();
    // Whether a watch is running.
    bool watching() const { return m_watch != nullptr; }

signals:
    // Another copy changed the data. Changes that come close together are
    // told once.
    void changed();

private:
    DataChanges();

    std::unique_ptr<ChangeWatch> m_watch;
    QTimer m_gather;
};
