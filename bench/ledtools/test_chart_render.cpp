// Times drawTestChart::render for a few chart sizes and prints the median of
// several runs. Run offscreen: QT_QPA_PLATFORM=offscreen ./test_chart_render
#include "DecodeOperator.h"
#include "drawTestChart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Case
{
    const char *name;
    int width;
    int height;
    int rows;
    int columns;
    int runs;
};

// Renders the chart as it is currently set up. runs must be at least 1; for 21 runs the result is
// times[10], the 11th of the sorted values, so a few slow outliers do not move it.
double medianMs(drawTestChart *chart, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
    {
        QElapsedTimer timer;
        timer.start();
        chart->render();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // Keep the settings store out of the user's folders.
    QTemporaryDir home;
    // Set before the application and the singletons exist, since a path looked up earlier would
    // still lead to the user's folders.
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    DecodeOperator::instance();
    drawTestChart *chart = drawTestChart::instance();
    // Read before the loop, because the cases overwrite these fields of the shared chart.
    const int defaultRows = chart->rows;
    const int defaultColumns = chart->columns;

    const Case cases[] = {
        {"default 1920x1080, 9x16 cells", 1920, 1080, defaultRows, defaultColumns, 21},
        {"3840x2160, 9x16 cells", 3840, 2160, defaultRows, defaultColumns, 11},
        {"1920x1080, 1000x1000 cells", 1920, 1080, 1000, 1000, 3},
    };
    for (const Case &c : cases)
    {
        // The one chart keeps its values from case to case, so each case sets all four.
        chart->width = c.width;
        chart->height = c.height;
        chart->rows = c.rows;
        chart->columns = c.columns;
        chart->render(); // warm-up: fonts, logo
        std::printf("%-34s median %9.1f ms over %d runs\n", c.name, medianMs(chart, c.runs),
                    c.runs);
    }
    return 0;
}
