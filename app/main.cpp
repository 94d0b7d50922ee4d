#include "platform/Fonts.h"
#include "platform/Services.h"
#include "shell/MainWindow.h"
#include "shell/WorkshopDatabase.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Garvex"));
    registerFontSubstitutes();

    Services services(Services::programFolder());
    const DatabaseFile::Status database = WorkshopDatabase::prepare(services.folder());
    if (!database.usable())
        services.messages.inform(database.message);

    MainWindow window(services);
    window.show();
    return app.exec();
}
