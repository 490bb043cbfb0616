#pragma once
// The program's command line: its options, and what a list of arguments asks
// for. Reading the arguments acts on nothing, so it is tested and fuzzed alone.
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>

// What the command line asks for, or why it cannot be followed.
struct CommandLine {
    enum class Action { Gui, Help, Version, CreateDatabase, PrintReport, Export, ImportCompanies, UndoImport, Error };
    Action action = Action::Gui;
    std::optional<QString> appDir;
    QString adminPasswordFile;
    QString reportFile, title, formula, pdf;
    QString exportList, csv, xlsx; // Action::Export: the list, and the one file it is written to
    QString importFile;          // Action::ImportCompanies
    bool skipDuplicates = false; // Action::ImportCompanies
    QString encoding;            // Action::ImportCompanies: the file's character set, or empty
    QString match, onMatch;      // Action::ImportCompanies: "id" and "update", "skip" or "add", or empty
    QString importKey;           // Action::UndoImport
    QString error;               // Action::Error: the message
    int exitCode = 0;            // Action::Error: the exit code
};

// The options the program knows, with their help texts.
void AddCommandLineOptions(QCommandLineParser &p);

// The arguments without the toolkit's own window options (-platform, -style, ...).
QStringList WithoutToolkitOptions(const QStringList &arguments);

// Reads the arguments (the program's name first) without acting on them.
CommandLine ParseCommandLine(const QStringList &arguments);

// Whether the windows can be shown: a display (DISPLAY, WAYLAND_DISPLAY), or
// a platform chosen (QT_QPA_PLATFORM, -platform), which may need none.
bool WindowSystemAvailable(const QStringList &arguments);
// What the program says when started for its windows without one.
QString NoWindowSystemMessage();
