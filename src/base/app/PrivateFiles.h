#pragma once
// The files the program creates (the database, vantora.ini, backups) are
// private: mode 0600, or 0660 where their folder is group-writable (a team's
// shared folder), whatever the umask. A file that exists keeps its mode.
#include <QString>

#include <sys/types.h>

// The mode of a new file in the folder.
mode_t PrivateFileMode(const QString &folder);

// Creates the file empty with the private mode of its folder, unless it
// exists. False with the system's reason when it can be neither found nor
// created.
bool CreatePrivateFile(const QString &path, QString *error);
