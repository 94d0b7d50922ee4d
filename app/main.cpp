#include "platform/Fonts.h"
#include "platform/Services.h"
#include "shell/MainWindow.h"
#include "shell/SplashWindow.h"
#include "store/WorkshopDatabase.h"
#include "store/WorkshopStores.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Garvex"));
    // The program ends when the main window goes, not when the splash window does.
    QApplication::setQuitOnLastWindowClosed(false);
    registerFontSubstitutes();

    Services services(Services::programFolder());
    WorkshopStores stores(WorkshopDatabase::pathIn(services.folder()));
    MainWindow window(services, stores);
    SplashWindow splash(window);
    splash.show();
    splash.activateWindow();
    return app.exec();
}
