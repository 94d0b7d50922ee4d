// The vehicle history of one licence on a large database: the store's read alone and the
// window's whole procedure (read, item lines, visits, table), median of the runs. With
// --picture it shows the window over the file, saves a picture of it and the history as PDF.
//   history_bench <database> <licence> [runs]
//   history_bench <database> <licence> --picture <file.png> <file.pdf>
#include "platform/Services.h"
#include "store/WorkshopStores.h"
#include "workshop/HistoryWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: history_bench <database> <licence> [runs] | <database> "
                             "<licence> --picture <file.png> <file.pdf>\n");
        return 2;
    }
    const QString path = args.at(1);
    const QString licence = args.at(2);
    // The generator writes its dates as MM/dd/yy, the short format of this locale.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    QTemporaryDir folder;
    Services services(folder.path(), folder.filePath(QStringLiteral("garvex.conf")));
    services.setScripted(true);
    WorkshopStores stores(path);
    HistoryWindow window(services, stores.records(), stores.catalogue());

    if (args.value(3) == QLatin1String("--picture")) {
        services.settings.setWorkshopName(QStringLiteral("Riverside Motors"));
        services.settings.setAddress(QStringLiteral("12 Mill Road, Springfield"));
        services.settings.setTelephone(QStringLiteral("555-0100"));
        window.resize(1180, 620);
        window.show();
        if (!window.showVehicle(licence))
            return 1;
        services.dialogs.setNextFileToSave(args.value(5));
        if (!window.saveAsPdf()) {
            std::fprintf(stderr, "no PDF: %s\n", qPrintable(services.messages.notices().value(0)));
            return 1;
        }
        QTimer::singleShot(300, &app, [&] {
            window.grab().save(args.value(4));
            app.quit();
        });
        return app.exec();
    }

    const int runs = std::max(1, args.value(3).toInt() > 0 ? args.value(3).toInt() : 21);
    std::vector<double> store;
    std::vector<double> whole;
    std::size_t jobs = 0;
    for (int run = 0; run <= runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const auto rows = stores.records().jobsOfLicence(licence);
        const double read = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        window.showVehicle(licence);
        const double shown = double(timer.nsecsElapsed()) / 1e6;
        if (run == 0) // warm-up
            continue;
        jobs = rows ? rows.value().size() : 0;
        store.push_back(read);
        whole.push_back(shown);
    }
    std::printf("licence %s: %zu jobs; store read %.3f ms, window %.3f ms (median of %d)\n",
                qPrintable(licence), jobs, median(store), median(whole), runs);
    return 0;
}
