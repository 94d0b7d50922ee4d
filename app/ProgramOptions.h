#pragma once

#include <QString>
#include <QStringList>

// What the command line asks of the program. Parsing needs no application object and no
// display, so that --help and --version answer before any window exists.
struct ProgramOptions {
    enum class Action {
        Run,             // start the program
        ShowHelp,        // print text to standard output and end
        ShowVersion,     // print text to standard output and end
        Refuse,          // print text to standard error and end with status 1
        DatabaseCommand, // --init-database or --copy-database: run it without a window
    };

    Action action = Action::Run;
    // ShowHelp, ShowVersion: what to print; Refuse: what was wrong, with a hint at --help.
    QString text;
    // --database: the database file to use instead of the one chosen by DataLocation; empty
    // when not given. Made absolute against the current folder.
    QString database;
    // --database with a server address (postgresql://…); empty when not given.
    QString server;

    // arguments: the whole command line, the program's own name first. Qt's own options
    // (-platform, -style, ...) are let through for QApplication.
    static ProgramOptions parse(const QStringList& arguments);
};
