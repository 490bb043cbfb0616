#pragma once
// The program's start-up.

// Reads the command line, opens the database (creating it on a first run)
// and shows the login screen. Returns the program's exit code.
int Main(int argc, char *argv[]);
