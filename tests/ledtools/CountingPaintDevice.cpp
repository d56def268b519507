/*
 * Collects what a QPainter sends to the device. The painter asks paintEngine() for the engine,
 * which passes no pixels on but adds to the device's public counters and lists. Rectangles and
 * text boxes go through the last transform seen in updateState(), so they are stored in device
 * coordinates. One engine serves the device for its whole life, and the counts add up over several
 * painters.
 */
#include "CountingPaintDevice.h"

#include <QFontMetricsF>
#include <QTextItem>

class CountingPaintDevice::Engine : public QPaintEngine
{
public:
    // AllFeatures tells QPainter that nothing needs emulating, so primitives arrive as drawn, in
    // logical coordinates.
    explicit Engine(CountingPaintDevice *device) : QPaintEngine(AllFeatures), m_device(device) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    void updateState(const QPaintEngineState &state) override
    {
        // The transform is read only when its flag says it changed, and kept for the drawing calls
        // that follow.
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
    }
    void drawLines(const QLineF *, int count) override { m_device->lines += count; }
    void drawLines(const QLine *, int count) override { m_device->lines += count; }
    void drawRects(const QRectF *rects, int count) override
    {
        m_device->rects += count;
        for (int i = 0; i < count; ++i)
            m_device->rectList.append(m_transform.mapRect(rects[i]));
    }
    void drawRects(const QRect *rects, int count) override
    {
        m_device->rects += count;
        // Converted to QRectF first, because mapping a QRect would round the result to whole
        // pixels.
        for (int i = 0; i < count; ++i)
            m_device->rectList.append(m_transform.mapRect(QRectF(rects[i])));
    }
    void drawPath(const QPainterPath &) override { ++m_device->others; }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { ++m_device->others; }
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override { ++m_device->others; }
    void drawEllipse(const QRectF &) override { ++m_device->others; }
    // Points count one by one, while a path or polygon counts once whatever its size.
    void drawPoints(const QPointF *, int count) override { m_device->others += count; }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override
    {
        ++m_device->others;
    }
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override
    {
        ++m_device->others;
    }
    void drawImage(const QRectF &, const QImage &, const QRectF &,
                   Qt::ImageConversionFlags) override
    {
        ++m_device->others;
    }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        // The tight box is relative to the start of the baseline, which is where p lies, so it is
        // moved there before mapping.
        const QRectF box = QFontMetricsF(item.font()).tightBoundingRect(item.text());
        m_device->texts.append({item.text(), m_transform.mapRect(box.translated(p))});
    }

private:
    CountingPaintDevice *m_device;
    QTransform m_transform;
};

CountingPaintDevice::CountingPaintDevice(const QSize &size)
    : m_size(size), m_engine(new Engine(this))
{}

CountingPaintDevice::~CountingPaintDevice()
{
    // The device owns the engine; it is deleted here, where Engine is a complete type.
    delete m_engine;
}

QPaintEngine *CountingPaintDevice::paintEngine() const
{
    return m_engine;
}

int CountingPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric)
    {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmWidthMM:
        // Millimetres at 96 dpi: 25.4 / 96 equals 254 / 960. Multiplying first keeps the integer
        // division exact enough, so 100 pixels give 25400 / 960 = 26.
        return m_size.width() * 254 / 960;
    case PdmHeightMM:
        return m_size.height() * 254 / 960;
    case PdmNumColors:
        return 0;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 96;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        // The ratio of 1 again, in the scaled integer form that Qt expects.
        return int(devicePixelRatioFScale());
    }
    return 0;
}
