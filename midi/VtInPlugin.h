#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// An input plugin: a named list of input lines that can be opened, described and fed back to.
class VtInPlugin : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void init() = 0;
    virtual QString name() = 0;
    virtual bool open(uint input) = 0;
    virtual void close(uint input) = 0;
    virtual QStringList inputs() = 0;
    // input 4294967295 asks for the plugin's own description
    virtual QString infoText(uint input) = 0;
    virtual void configure() = 0;
    virtual bool canConfigure() = 0;
    virtual void sendFeedback(uint input, uint channel, uchar value) = 0;

signals:
    void valueChanged(quint32 input, quint32 channel, quint32 cc, uchar value);
    void valueChanged(quint32 input, quint32 channel, quint32 cc, uchar value, quint32 ccType);
    void configurationChanged();
};
