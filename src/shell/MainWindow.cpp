#include "MainWindow.h"

#include "MainWindowDesign.h"
#include "platform/Colors.h"
#include "platform/FormBuilder.h"
#include "platform/Services.h"
#include "platform/Twips.h"
#include "records/FieldSlots.h"

#include <QGuiApplication>
#include <QIcon>
#include <QMenuBar>
#include <QScreen>

MainWindow::MainWindow(Services& services, QWidget* parent)
    : QMainWindow(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("Form1"));
    setAccessibleDescription(objectName());
    setWindowTitle(QStringLiteral("Garvex"));
    QIcon icon;
    icon.addFile(QStringLiteral(":/images/garvex-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/images/garvex-32.png"), QSize(32, 32));
    setWindowIcon(icon);
    buildForm();
}

void MainWindow::buildForm()
{
    auto* client = new QWidget(this);
    // The form's own font, used by every control the design gives no font of its own.
    client->setFont(QFont(QStringLiteral("Arial"), 8));
    client->setObjectName(QStringLiteral("Form1Client"));
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, colorFromBgr(SystemColor::ActiveBorder));
    client->setPalette(palette);
    client->setAutoFillBackground(true);
    setCentralWidget(client);

    const qreal dpi = logicalDpiX();
    FormBuilder builder(client, menuBar(), dpi);
    builder.build(MainWindowDesign::controls(), m_controls);

    for (const FormControl& control : m_controls.inOrder()) {
        const int slot = FieldSlots::slotOf(control.kind, control.tab);
        if (slot >= 0)
            control.object->setProperty("slot", slot);
    }

    const QSize clientSize(twipsToPixels(MainWindowDesign::ClientWidth, dpi),
                           twipsToPixels(MainWindowDesign::ClientHeight, dpi));
    client->setMinimumSize(clientSize);
    resize(clientSize.width(), clientSize.height() + menuBar()->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}
