/*
 * Holds one product's figures as public fields that start at zero or empty, with no checks or
 * signals; being a QObject it cannot be copied, so it is passed by reference or pointer.
 */
#pragma once

#include <QObject>
#include <QString>

// One LED cabinet product of the product table.
class DecodeLedData : public QObject
{
    Q_OBJECT

public:
    explicit DecodeLedData(QObject *parent = nullptr);

    QString venderName;
    QString produceName;
    double pixDistance = 0;
    qint32 pixDensity = 0;
    QString led;
    qint32 pixX = 0;
    qint32 pixY = 0;
    qint32 angleH = 0;
    qint32 angleV = 0;
    // Held as text, so it needs converting before any arithmetic.
    QString nits;
    qint32 scan = 0;
    qint32 gray = 0;
    qint32 hz = 0;
    qint32 moduleW = 0;
    qint32 moduleH = 0;
    qint32 moduleV = 0;
    qint32 boxW = 0;
    qint32 boxH = 0;
    qint32 boxV = 0;
    QString boxType;
    double boxWeight = 0;
    QString voltage;
    double avePower = 0;
    double maxPower = 0;
};
