#pragma once

#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTransform>

// A paint device that draws nothing and counts what is drawn on it: lines,
// rectangles, paths and texts, each in device coordinates.
class CountingPaintDevice : public QPaintDevice
{
public:
    struct Text
    {
        QString text;
        QRectF glyphs; // tight box of the glyphs, device coordinates
    };

    explicit CountingPaintDevice(const QSize &size);
    ~CountingPaintDevice() override;

    QPaintEngine *paintEngine() const override;

    qint64 lines = 0;
    qint64 rects = 0;
    qint64 others = 0; // paths, polygons, ellipses, points, pixmaps
    QList<QRectF> rectList;
    QList<Text> texts;
    qint64 primitives() const { return lines + rects + others + texts.size(); }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    QSize m_size;
    Engine *m_engine;
};
