// The database's own backend names its driver.
#include <QSqlDatabase>

QSqlDatabase Open()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    return db.driverName().isEmpty() ? QSqlDatabase() : db;
}
