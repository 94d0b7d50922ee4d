// Where Garvex's start spends its time: the steps of the start taken apart and timed one by one
// in a fresh process (wall time, ms), in the order in which the start meets them. After the main
// window, the printer work of the form load is taken apart (the list, a device per printer, the
// whole list as Printer gives it, the choice on a printer of its own) and the database check
// timed alone; then the splash window is built with its form load as at a real start.
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "shell/MainWindow.h"
#include "shell/SplashWindow.h"
#include "store/WorkshopDatabase.h"
#include "store/WorkshopStores.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QPrinter>
#include <QPrinterInfo>
#include <cstdio>

namespace {
QElapsedTimer clock_;

void lap(const char* what)
{
    std::printf("%-34s %8.2f\n", what, clock_.nsecsElapsed() / 1e6);
    clock_.restart();
}
} // namespace

int main(int argc, char* argv[])
{
    clock_.start();
    QApplication app(argc, argv);
    lap("application object");
    QApplication::setApplicationName(QStringLiteral("Garvex"));
    QApplication::setQuitOnLastWindowClosed(false);
    registerFontSubstitutes();
    lap("font substitutes");
    QFontDatabase::families();
    lap("font database");
    QPrinter printer(QPrinter::HighResolution);
    lap("first QPrinter (print support)");
    Services services(Services::programFolder());
    lap("services");
    WorkshopStores stores(WorkshopDatabase::pathIn(services.folder()));
    MainWindow window(services, stores);
    lap("main window (controls, procedures)");
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    const QList<QPrinterInfo> printers = QPrinterInfo::availablePrinters();
    lap("printer list (QPrinterInfo)");
    for (const QPrinterInfo& info : printers)
        QPrinter probe(info);
    lap("one QPrinter per printer");
    services.printer.installed();
    lap("Printer::installed() again");
    {
        Printer chosen;
        if (chosen.selectFirstPortrait() || chosen.selectDefault())
            chosen.setColorMode(QPrinter::Color);
        lap("printer choice of the form load");
    }
    WorkshopDatabase::prepare(services.folder());
    lap("database check");
    SplashWindow splash(window);
    lap("splash window with form load");
    splash.show();
    lap("show");
    std::printf("printers: %lld\n", static_cast<long long>(printers.size()));
    return 0;
}
