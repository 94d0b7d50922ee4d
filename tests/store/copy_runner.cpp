// A copy that stops in the middle: copies the database FROM to TO and, when the first table has
// been copied (the target's transaction open, its journal written), says "copying" on its
// output and waits there until it is killed. The tests kill it to see what a copy that was cut
// off leaves behind, or keep it waiting as a copy still running.
// Arguments: FROM TO (each a file path or a server address).

#include "store/DatabaseCopy.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: copy_runner FROM TO\n");
        return 2;
    }
    const Result<DatabaseAddress> from = DatabaseAddress::parse(args.at(1));
    const Result<DatabaseAddress> to = DatabaseAddress::parse(args.at(2));
    if (!from || !to) {
        std::fprintf(stderr, "not an address\n");
        return 2;
    }
    const auto stop = [](const QString&, qint64) {
        std::fputs("copying\n", stdout);
        std::fflush(stdout);
        for (;;)
            ::pause();
    };
    const Result<DatabaseCopy::Report> copied =
        DatabaseCopy::copy(from.value(), to.value(), false, stop);
    std::fprintf(stderr, "%s\n", qPrintable(copied ? QStringLiteral("copied") : copied.error()));
    return 1;
}
