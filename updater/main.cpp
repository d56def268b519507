#include "Widget.h"

#include <QApplication>
#include <QSharedMemory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    // Attaching and detaching twice removes a segment left by a killed updater
    // (the last detach destroys it); a running updater keeps it alive.
    QSharedMemory shared(QStringLiteral("VtUpdaterPro"));
    for (int i = 0; i < 2; ++i)
    {
        if (shared.attach(QSharedMemory::ReadOnly))
            shared.detach();
    }
    if (!shared.create(1, QSharedMemory::ReadWrite))
        return 0;

    app.setQuitOnLastWindowClosed(false);
    Widget window;
    window.hide();
    return app.exec();
}
