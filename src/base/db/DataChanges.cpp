#include "base/db/DataChanges.h"

#include "base/db/Backend.h"
#include "base/db/Sql.h"

#include <QCoreApplication>

DataChanges::DataChanges()
{
    // A burst of changes (an import, a merge's many statements) is one
    // reload of each list.
    m_gather.setSingleShot(true);
    m_gather.setInterval(30);
    connect(&m_gather, &QTimer::timeout, this, &DataChanges::changed);
}

DataChanges *DataChanges::instance()
{
    static DataChanges *changes = new DataChanges;
    return changes;
}

void DataChanges::start()
{
    stop();
    if (!QCoreApplication::instance())
        return;
    QSqlDatabase db = QSqlDatabase::database(DbConnectionName, false);
    if (!db.isOpen())
        return;
    m_watch = BackendOf(db).watchChanges(db);
    if (m_watch)
        connect(m_watch.get(), &ChangeWatch::changed, this, [this] {
            // A steady stream of changes is still told every so often.
            if (!m_gather.isActive())
                m_gather.start();
        });
}

void DataChanges::stop()
{
    m_gather.stop();
    m_watch.reset();
}
