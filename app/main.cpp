#include "app/devicesetup.h"
#include "device/qzusb.h"

#include <QApplication>
#include <QElapsedTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    DeviceSetup::installBackendFromEnvironment();
    Initialize_HID(nullptr);

    // Let the attach notifications of the devices present arrive.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return 0;
}
