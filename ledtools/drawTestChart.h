#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QStringList>

class QFontMetrics;
class QImage;
class QPainter;

// Parameters of the LED test chart and its renderer; one per process.
class drawTestChart : public QObject
{
    Q_OBJECT

public:
    static drawTestChart *instance();

    void render();
    QImage image() const;

    // Largest chart (width x height) that is rendered; a larger one renders an
    // empty image. Read from the setting "TestChart/MaxPixels".
    static qint64 pixelBudget();
    static constexpr qint64 kDefaultPixelBudget = 268435456;
    // Widest picture of 32-bit pixels the painting library makes.
    static constexpr int kMaxWidth = 67108863;
    // Why a chart of this size is not rendered; empty when it can be (a size of 0
    // is no chart at all and has no reason either).
    static QString sizeProblem(int width, int height);

    // Cell rules, usable without painting. Rows and columns count from 1.
    static QStringList cellLabels(int numberMode, int row, int column, int rowCount,
                                  int columnCount);
    static QString infoText(bool showResolution, bool showBoxCount, int width, int height, int rows,
                            int columns);
    static QPoint cellOrigin(int row, int column, double cellWidth, double cellHeight);
    static QColor applyBrightness(const QColor &color, int brightness);
    // The fill of cell (row, column) in the current mode; invalid for an unknown mode.
    QColor cellColor(int row, int column) const;

    bool showNumbers = true;
    int numberSize = 20;
    int width = 1920;
    int height = 1080;
    QColor numberColor = QColor(0, 0, 0, 255);
    int mode = 3;
    QColor oddColor = QColor(QStringLiteral("#ffb0e8"));
    QColor evenColor = QColor(QStringLiteral("#75d6ff"));
    QColor plainColor = QColor(QStringLiteral("#FFFFFF"));
    int borderWidth = 2;
    QColor borderColor = QColor(255, 255, 255, 255);
    int rows = 9;
    int columns = 16;
    QColor gridColor = QColor(0, 0, 0, 255);
    bool gridVisible = true;
    int circleRadius = 535;
    int circleWidth = 10;
    QColor circleColor = QColor(QStringLiteral("#00FF36"));
    bool circleVisible = true;
    int diagonalWidth = 10;
    QColor diagonalColor = QColor(QStringLiteral("#00FF36"));
    bool diagonalVisible = true;
    QPixmap logoImage;
    int logoX = 550;
    int logoY = 200;
    int logoScale = 50;
    int logoOpacity = 100;
    int logoMode = 0;
    bool logoVisible = true;
    QString letterText = QStringLiteral("A");
    int letterSize = 600;
    QColor letterColor = QColor(QStringLiteral("#00FF36"));
    QString customText;
    int customSize = 80;
    QColor customColor = QColor(0, 0, 0, 255);
    QList<QColor> barPalette;
    bool showResolution = true;
    bool showBoxCount = true;
    int infoSize = 50;
    QColor infoColor = QColor(QStringLiteral("#000000"));
    int brightness = 50;
    int numberMode = 5;
    QList<QColor> gradientColors;
    QPixmap lastRendering;
    // Why the last rendering is empty although the chart has a size.
    QString renderProblem;

private:
    drawTestChart();
    ~drawTestChart() override = default;

    void paintCell(QPainter &painter, const QPoint &origin, double cw, double ch,
                   const QColor &fill, const QStringList &labels, const QFontMetrics &fm) const;
};
