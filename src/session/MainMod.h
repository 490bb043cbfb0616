#pragma once
// The program's start-up.
class QString;
class QTextStream;

// Reads the command line, opens the database (creating it on a first run)
// and shows the login screen. Returns the program's exit code.
int Main(int argc, char *argv[]);

// Wires the session's two steps (session/SessionFlow.h): the login screen,
// and the main window that a login opens and Log Off leaves for a new login.
void WireSessionFlow();

// Shows the first login window while the database's opening, begun with
// BeginDatabaseOpening (held), runs on: the opening is released once the
// window has painted; the window lists its users once the database is open
// and checked; a failed opening is shown with its reason and ends the
// program with exit code 1.
class QWidget;
QWidget *ShowLoginWhileOpening();

// The command --create-database: reads the password of ADMINISTRATOR from the
// file (- is standard input), creates the database and writes its path to
// out, or the reason to err. Returns the program's exit code (0 on success).
int CreateDatabaseCommand(const QString &passwordFile, QTextStream &out, QTextStream &err);
