// A screen that counts its rows its own way on the server.
#include <QSqlDatabase>

int RowsOf(const QSqlDatabase &db)
{
    if (db.driverName() == QLatin1String("QPSQL"))
        return 1;
    return 0;
}
