#pragma once

#include <QApplication>
#include <QHostAddress>
#include <QTimer>
#include <QUdpSocket>
#include <QWidget>

#include <functional>
#include <memory>

// Acts on the next modal dialog of class T once it is shown.
template <typename T> void onNextDialog(std::function<void(T *)> act)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, poll] {
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget()))
        {
            act(dialog);
            return;
        }
        QTimer::singleShot(20, *poll);
    };
    QTimer::singleShot(20, *poll);
}

// A UDP port p on 127.0.0.1 with p + 1 free as well (0 when none was found).
inline int freePortPair()
{
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        QUdpSocket probe;
        if (!probe.bind(QHostAddress::LocalHost, 0))
            continue;
        const int port = probe.localPort();
        QUdpSocket next;
        if (port < 65534 && next.bind(QHostAddress::LocalHost, quint16(port + 1)))
            return port;
    }
    return 0;
}
