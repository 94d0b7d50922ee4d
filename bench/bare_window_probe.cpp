// The yardstick of the start-up benchmark: a bare Qt Widgets window showing one label. Prints
// when it has been exposed and painted, with the peak memory until then, and ends.
#include "FirstExposeProbe.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    new FirstExposeProbe(app);
    FirstExposeProbe::mark("application");
    QLabel label(QStringLiteral("Garvex"));
    label.show();
    FirstExposeProbe::mark("show");
    return app.exec();
}
