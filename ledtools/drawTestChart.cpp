/*
 * Paints an LED test chart into a pixmap from the public parameters of one shared object. A caller
 * sets the parameters, calls render and then takes the result with image; when nothing could be
 * drawn, renderProblem says why. render checks the size, then paints from back to front:
 * background, cells, diagonals, circle, logo or letter, custom text, border and info line. The
 * static helpers give the labels, origins and colours of single cells, and paintCell puts them on
 * the picture.
 */
#include "drawTestChart.h"

#include "DecodeOperator.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLinearGradient>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QPen>
#include <QSettings>

#include <algorithm>
#include <atomic>

namespace {

std::atomic<drawTestChart *> g_instance{nullptr};
QMutex g_instanceMutex;

QString twoDigits(int v)
{
    return v < 10 ? QStringLiteral("0%1").arg(v) : QStringLiteral("%1").arg(v);
}

QFont pixelFont(const QFont &base, int pixelSize)
{
    QFont font = base;
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

drawTestChart *drawTestChart::instance()
{
    // The first look needs no lock once the object exists. The second look, under the mutex, keeps
    // two threads that both saw null from making two charts, and the release store lets other
    // threads see a fully built object.
    drawTestChart *chart = g_instance.load(std::memory_order_acquire);
    if (!chart)
    {
        QMutexLocker locker(&g_instanceMutex);
        chart = g_instance.load(std::memory_order_relaxed);
        if (!chart)
        {
            chart = new drawTestChart;
            g_instance.store(chart, std::memory_order_release);
        }
    }
    return chart;
}

drawTestChart::drawTestChart()
{
    // QPixmap needs a running QGuiApplication, so instance() must not be called before that
    // exists.
    logoImage = QPixmap(QStringLiteral(":/src/Icons/image.png"));
    customText = tr("Vantrel");
    static const char *const bars[] = {"#df782d", "#dedc3c", "#39e23f", "#2dbdd8",
                                       "#417ed9", "#7800ff", "#a94ce3", "#e664d0"};
    for (const char *name : bars)
        barPalette.append(QColor(QLatin1String(name)));
    gradientColors = {QColor(QStringLiteral("#ff557f")), QColor(QStringLiteral("#ffff00"))};
}

qint64 drawTestChart::pixelBudget()
{
    const QVariant v = DecodeOperator::instance()->settings()->value(
        QStringLiteral("TestChart/MaxPixels"), kDefaultPixelBudget);
    bool ok = false;
    const qint64 budget = v.toLongLong(&ok);
    // A setting that is not a whole number falls back to the default budget.
    return ok ? budget : kDefaultPixelBudget;
}

QStringList drawTestChart::cellLabels(int numberMode, int r, int c, int R, int C)
{
    const QString pair = QStringLiteral("%1-%2");
    switch (numberMode)
    {
    case 0: {
        // Row 1 gives code 65, the letter A, row 26 gives Z, and row 27 starts at A again.
        const int code = r <= 26 ? 65 + r - 1 : 65 + r - 27;
        return {QString(QChar(code)) + QString::number(c)};
    }
    case 1:
        // Modes 1 to 4 count from the top left, top right, bottom left and bottom right corner.
        // With 9 rows and 16 columns the top left cell reads 1-1, 1-16, 9-1 and 9-16 in turn.
        return {pair.arg(r).arg(c)};
    case 2:
        return {pair.arg(r).arg(C - c + 1)};
    case 3:
        return {pair.arg(R - r + 1).arg(c)};
    case 4:
        return {pair.arg(R - r + 1).arg(C - c + 1)};
    case 5:
        // The one mode with two labels, column first: paintCell puts the first label at the top
        // left of the cell and the second at the bottom right.
        return {twoDigits(c), twoDigits(r)};
    default:
        return {};
    }
}

QString drawTestChart::infoText(bool showResolution, bool showBoxCount, int w, int h, int rows,
                                int columns)
{
    const qint64 boxes = qint64(rows) * columns;
    if (showResolution && showBoxCount)
        return tr("分辨率:%1 %2 箱体个数：%3个").arg(w).arg(h).arg(boxes);
    if (showResolution)
        return tr("分辨率:%1 %2").arg(w).arg(h);
    if (showBoxCount)
        return tr("箱体个数：%1个").arg(boxes);
    return QString();
}

QPoint drawTestChart::cellOrigin(int r, int c, double cw, double ch)
{
    // Each origin is cut from the exact product, so rounding does not add up across the chart. At
    // 1920 pixels in 7 columns, column 7 starts at 1645, while six steps of 274 would give 1644.
    return QPoint(int((c - 1) * cw), int((r - 1) * ch));
}

QColor drawTestChart::applyBrightness(const QColor &color, int brightness)
{
    auto channel = [brightness](int v) {
        // Brightness 50 leaves a colour as it is and 100 doubles it: a channel of 200 becomes 400
        // and is held at 255. The result is opaque whatever alpha came in.
        const double scaled = 2.0 * v * brightness / 100.0;
        return std::clamp(int(scaled), 0, 255);
    };
    return QColor(channel(color.red()), channel(color.green()), channel(color.blue()));
}

QColor drawTestChart::cellColor(int r, int c) const
{
    // The palette may be empty; the test on n keeps the modulo from dividing by 0 and gives an
    // invalid colour instead. Mode 0 makes diagonal stripes, since cells with equal r + c share a
    // colour. Mode 3 makes bars two columns wide, so 8 colours span 16 columns once. Mode 4 is
    // transparent and lets the gradient behind the cells show.
    const int n = barPalette.size();
    switch (mode)
    {
    case 0:
        return n ? applyBrightness(barPalette.at((r - 1 + c - 1) % n), brightness) : QColor();
    case 1:
        return (r + c) % 2 == 0 ? oddColor : evenColor;
    case 2:
        return plainColor;
    case 3:
        return n ? applyBrightness(barPalette.at(((c - 1) / 2) % n), brightness) : QColor();
    case 4:
        return QColor(0, 0, 0, 0);
    default:
        return QColor();
    }
}

void drawTestChart::paintCell(QPainter &painter, const QPoint &o, double cw, double ch,
                              const QColor &fill, const QStringList &labels,
                              const QFontMetrics &fm) const
{
    painter.setPen(QPen(gridVisible ? gridColor : QColor(0, 0, 0, 0), 1));
    painter.drawLine(o, QPoint(int(o.x() + cw), o.y()));
    painter.drawLine(o, QPoint(o.x(), int(o.y() + ch)));
    painter.fillRect(QRectF(o.x(), o.y(), cw, ch), fill);

    if (!showNumbers || labels.isEmpty() || numberSize <= 0)
        return;
    painter.setPen(numberColor);
    const int fh = fm.height();
    if (labels.size() == 1)
    {
        const int tw = fm.horizontalAdvance(labels.at(0));
        // drawText takes the baseline, so half the font height is added to the cell's middle to
        // centre the label.
        painter.drawText(QPoint(o.x() + int(cw * 0.5 - tw / 2), o.y() + int(fh / 2 + ch * 0.5)),
                         labels.at(0));
    }
    else
    {
        painter.drawText(QPoint(o.x() + 2, o.y() + fh + 2), labels.at(0));
        const int tw = fm.horizontalAdvance(labels.at(1));
        painter.drawText(QPoint(o.x() + int(cw - tw - 2), o.y() + int(ch - 2)), labels.at(1));
    }
}

QString drawTestChart::sizeProblem(int w, int h)
{
    // An empty text here does not mean that the chart can be drawn, so render tests the size
    // itself as well.
    if (w <= 0 || h <= 0)
        return QString();
    const qint64 budget = pixelBudget();
    if (qint64(w) * qint64(h) > budget)
        return tr("测试图%1×%2超出上限：最多%3像素").arg(w).arg(h).arg(budget);
    if (w > kMaxWidth)
        return tr("测试图%1×%2超出上限：宽度最多%3像素").arg(w).arg(h).arg(kMaxWidth);
    return QString();
}

void drawTestChart::render()
{
    const int w = width;
    const int h = height;
    // The old picture and reason are replaced first, so a failed call does not leave the previous
    // chart looking like the new one.
    lastRendering = QPixmap();
    renderProblem = sizeProblem(w, h);
    if (w <= 0 || h <= 0 || !renderProblem.isEmpty())
        return;
    QPixmap picture(w, h);
    if (!picture.isNull())
        picture.fill(Qt::transparent);
    if (picture.isNull() || picture.paintEngine() == nullptr)
    {
        renderProblem = tr("测试图%1×%2无法绘制：内存不足").arg(w).arg(h);
        return;
    }
    lastRendering = picture;

    QPainter painter(&lastRendering);
    if (!painter.isActive())
    {
        // The painter has to let go of the pixmap before that pixmap is replaced.
        painter.end();
        lastRendering = QPixmap();
        renderProblem = tr("测试图%1×%2无法绘制：内存不足").arg(w).arg(h);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);

    const QPen borderPen(borderColor, borderWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(borderPen);
    if (mode == 4)
    {
        // The brush fills the background rectangle drawn below. A single colour is handled apart
        // because its stop would be 0 / 0; three colours get stops at 0, 0.5 and 1.
        const int m = gradientColors.size();
        if (m == 1)
        {
            painter.setBrush(gradientColors.at(0));
        }
        else
        {
            QLinearGradient gradient(QPointF(0, h / 2), QPointF(w, h / 2));
            for (int k = 0; k < m; ++k)
                gradient.setColorAt(double(k) / double(m - 1), gradientColors.at(k));
            painter.setBrush(gradient);
        }
    }
    painter.drawRect(0, 0, w, h);
    // Without cells the divisions below would be by 0; the picture then keeps only its background
    // and border.
    if (rows <= 0 || columns <= 0)
        return;

    const double cw = double(w) / columns;
    const double ch = double(h) / rows;
    if (mode >= 0 && mode <= 4)
    {
        // The label font is the same for every cell.
        const QFont labelFont = pixelFont(painter.font(), std::max(1, numberSize));
        // A numberSize of 0 or less means no labels to paintCell, but the font still needs a size
        // of at least 1, as QFont rejects others.
        const QFontMetrics fm(labelFont);
        const QFont before = painter.font();
        painter.setFont(labelFont);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= columns; ++c)
                paintCell(painter, cellOrigin(r, c, cw, ch), cw, ch, cellColor(r, c),
                          cellLabels(numberMode, r, c, rows, columns), fm);
        painter.setFont(before);
    }

    if (diagonalVisible)
    {
        painter.setPen(
            QPen(diagonalColor, diagonalWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawLine(0, 0, w, h);
        painter.drawLine(0, h, w, 0);
    }
    // The gradient brush of mode 4 would otherwise fill the circle.
    painter.setBrush(QColor(0, 0, 0, 0));

    if (circleVisible)
    {
        painter.setPen(QPen(circleColor, circleWidth));
        painter.drawEllipse(QPoint(w / 2, h / 2), circleRadius, circleRadius);
    }

    if (logoVisible)
    {
        if (logoMode == 0 && !logoImage.isNull())
        {
            // Drawn scaled by the painter: no scaled copy of the picture is made.
            const qint64 tw = qint64(w) * logoScale / 100;
            // The height follows the picture's proportions: at a chart width of 1920 and scale 50,
            // a 400 x 200 logo is drawn 960 x 480.
            const qint64 th = qint64(double(logoImage.height()) * double(tw) / logoImage.width());
            if (tw > 0 && th > 0)
            {
                painter.setOpacity(logoOpacity / 100.0);
                painter.drawPixmap(QRectF(logoX, logoY, double(tw), double(th)), logoImage,
                                   QRectF(logoImage.rect()));
                // Opacity stays with the painter, so it is reset or the later texts would fade
                // too.
                painter.setOpacity(1.0);
            }
        }
        else if (logoMode == 1 && letterSize > 0)
        {
            const QFont font = pixelFont(painter.font(), letterSize);
            painter.setFont(font);
            painter.setPen(letterColor);
            const int tw = QFontMetrics(font).horizontalAdvance(letterText);
            painter.drawText(QPoint(w / 2 - tw / 2, h / 2), letterText);
        }
    }

    if (customSize > 0)
    {
        const QFont font = pixelFont(painter.font(), customSize);
        painter.setFont(font);
        painter.setPen(customColor);
        const QFontMetrics fm(font);
        const int tw = fm.horizontalAdvance(customText);
        painter.drawText(QPoint(w / 2 - tw / 2, h / 2 + 2 * fm.height()), customText);
    }

    // The cells have painted over the inner part of the first border, so it is drawn again.
    painter.setPen(borderPen);
    painter.setBrush(QColor(0, 0, 0, 0));
    painter.drawRect(0, 0, w, h);

    const QString info = infoText(showResolution, showBoxCount, w, h, rows, columns);
    if (infoSize > 0 && !info.isEmpty())
    {
        const QFont font = pixelFont(painter.font(), infoSize);
        painter.setFont(font);
        painter.setPen(infoColor);
        const int tw = QFontMetrics(font).horizontalAdvance(info);
        painter.drawText(QPoint(w / 2 - tw / 2, int(qint64(6) * h / 8)), info);
    }
}

QImage drawTestChart::image() const
{
    // Gives a null image until render has succeeded.
    return lastRendering.toImage();
}
