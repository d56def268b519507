#pragma once

#include "DecodeOperator.h"
#include "FakeHttpServer.h"
#include "MessageCatcher.h"
#include "TestEnv.h"
#include "VtRegisterLoginManager.h"
#include "VtServiceConfig.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// One temporary user, one fake account service and one message catcher for a
// whole dialog test executable.
struct CloudFixture
{
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<FakeHttpServer> server;
    std::unique_ptr<MessageCatcher> messages;

    void setUp()
    {
        env = std::make_unique<TestEnv>();
        DecodeOperator::instance();
        server = std::make_unique<FakeHttpServer>();
        server->setFallback(FakeHttpServer::Reply{200, R"({"errorcode":"12"})"});
        VtServiceConfig::setAccountServiceUrl(server->baseUrl());
        VtServiceConfig::setTokenServiceUrl(server->baseUrl());
        messages = std::make_unique<MessageCatcher>();
        VtRegisterLoginManager::instance();
    }
    void tearDown()
    {
        messages.reset();
        server.reset();
        env.reset();
    }
    void reset()
    {
        server->clearRoutes();
        server->clearRequests();
        messages->clear();
        DecodeOperator::instance()->setLanguage(0);
    }
    QJsonObject lastBody(const QString &path) const
    {
        const auto reqs = server->requests(path);
        return reqs.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(reqs.last().body).object();
    }
};

// Runs `action` on the first modal dialog of type T that appears (polling),
// so a test can drive a dialog that another dialog opens with exec().
template <typename T> void whenModal(std::function<void(T *)> action, int timeoutMs = 10000)
{
    auto *timer = new QTimer;
    auto *elapsed = new int(0);
    QObject::connect(timer, &QTimer::timeout, [timer, elapsed, action, timeoutMs] {
        *elapsed += 20;
        if (T *dlg = qobject_cast<T *>(QApplication::activeModalWidget()))
        {
            timer->stop();
            timer->deleteLater();
            delete elapsed;
            action(dlg);
        }
        else if (*elapsed > timeoutMs)
        {
            timer->stop();
            timer->deleteLater();
            delete elapsed;
        }
    });
    timer->start(20);
}
