#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Runs act on the first modal dialog of type T that opens (polling while the caller's own
// modal loop runs); the returned flag tells whether it happened.
template <typename T> std::shared_ptr<bool> whenModal(std::function<void(T *)> act)
{
    auto done = std::make_shared<bool>(false);
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act, done] {
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget()))
        {
            timer->stop();
            timer->deleteLater();
            *done = true;
            act(dialog);
        }
    });
    timer->start(10);
    return done;
}
