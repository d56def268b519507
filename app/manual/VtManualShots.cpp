// Build tool: one picture of each main page of the window, as the manual shows
// them.   VtManualShots <cn|en> <folder>   writes <folder>/<cn|en>-NN.png
// Runs with the offscreen platform; HOME and the XDG folders point below the
// build folder, so nothing of the user's settings is read or changed.
#include "DecodeOperator.h"
#include "DecodeTool.h"
#include "VtAppStartup.h"
#include "VtMessageBox.h"
#include "ui_DecodeTool.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTranslator>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: VtManualShots <cn|en> <folder>\n");
        return 2;
    }
    const QString language = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    if (!QDir().mkpath(folder))
        return 1;
    // No box may wait for an answer at build time.
    VtMessageBox::setResponder([](const VtMessageBox::Request &r) {
        std::fprintf(stderr, "VtManualShots: message \"%s\"\n", r.text.toUtf8().constData());
        return QMessageBox::Ok;
    });
    DecodeOperator *op = DecodeOperator::instance();
    op->setLanguage(language == QLatin1String("en") ? DecodeOperator::English
                                                    : DecodeOperator::Chinese);
    QTranslator translator;
    VtAppStartup::installTranslation(translator);
    QTranslator qtTranslator;
    VtAppStartup::installQtTranslation(qtTranslator);
    app.setStyleSheet(VtAppStartup::joinedStyleSheet());

    DecodeTool window;
    window.resize(1280, 768);
    QTabWidget *tabs = window.form()->tabWidget;
    int written = 0;
    for (int i = 0; i < tabs->count(); ++i)
    {
        tabs->setCurrentIndex(i);
        for (int round = 0; round < 5; ++round)
            QApplication::processEvents();
        const QString path =
            QStringLiteral("%1/%2-%3.png").arg(folder, language).arg(i, 2, 10, QLatin1Char('0'));
        if (!window.grab().save(path))
        {
            std::fprintf(stderr, "VtManualShots: cannot write %s\n", path.toUtf8().constData());
            return 1;
        }
        ++written;
    }
    std::printf("VtManualShots: %d pages in %s\n", written, folder.toUtf8().constData());
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    return written > 0 ? 0 : 1;
}
