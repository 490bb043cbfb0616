#pragma once
// The Qt drivers of the two databases, as the setting Database/Driver names
// them.
#include <QString>

inline const QString SqliteDriverName = QStringLiteral("QSQLITE");
inline const QString PostgresDriverName = QStringLiteral("QPSQL");
