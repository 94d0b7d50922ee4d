// A backup or a restore that is cut off, for the tests of what such runs leave behind: it starts
// the copy and, as soon as the copy's scratch file is there, says where ("scratch <path>") and
// waits to be killed. Should the test end first, its closed input ends this program too.
// Arguments: backup <database> <folder> | restore <database> <backup file>

#include "store/DatabaseBackup.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 || (args.at(1) != "backup" && args.at(1) != "restore")) {
        std::fprintf(stderr, "usage: cut_off_copy backup|restore <database> <folder|backup>\n");
        return 2;
    }
    const auto wait = [](const QString& scratch) {
        std::printf("scratch %s\n", qPrintable(scratch));
        std::fflush(stdout);
        char c = 0;
        while (::read(STDIN_FILENO, &c, 1) > 0) {
        }
        ::_exit(1);
    };
    const Result<QString> done =
        args.at(1) == "backup"
            ? DatabaseBackup::backUp(args.at(2), args.at(3),
                                     DatabaseBackup::fileName(args.at(2),
                                                              QDateTime::currentDateTime(),
                                                              DatabaseBackup::Kind::Manual),
                                     wait)
            : DatabaseBackup::stage(args.at(2), args.at(3), wait);
    std::fprintf(stderr, "the copy was not cut off: %s\n",
                 qPrintable(done ? done.value() : done.error()));
    return 1;
}
