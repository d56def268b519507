#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

// An output plugin: a named list of output lines.
class VtOutPlugin : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void init() = 0;
    virtual QString name() = 0;
    virtual void open(uint output) = 0;
    virtual void close(uint output) = 0;
    virtual QStringList outputs() = 0;
    virtual void configure() = 0;
    virtual QString infoText(uint output) = 0;
    // Raw data for an output line; plugins without such a path ignore it.
    virtual void writeData(uint output, const QByteArray &data) = 0;
    virtual bool canConfigure() = 0;

signals:
    void configurationChanged();
};
