// Build tool of the program's own documents:
//   VtDocTool manual <text.html> <out.pdf> <pictures>   renders a manual into a PDF
//   VtDocTool edid <folder>                  draws the EDID guide's step pictures
// Runs with the offscreen platform; needs only QtGui.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>

namespace {

const QString kFont = QStringLiteral("Noto Sans CJK SC");

int fail(const QString &text)
{
    std::fprintf(stderr, "VtDocTool: %s\n", text.toLocal8Bit().constData());
    return 1;
}

// Fonts of the manual's text layer. Latin text and digits come from DejaVu;
// Noto Sans CJK would give the PDF's text layer Kangxi radicals for common
// ideographs (its glyphs are shared) and drops digits it draws as
// alternates, so Chinese comes from WenQuanYi Micro Hei.
const QStringList kManualFonts{QStringLiteral("DejaVu Sans"),
                               QStringLiteral("WenQuanYi Micro Hei")};

// The manual: our own HTML text, one main page of the program per PDF page at
// least (each section starts a new page), with the pictures of the pages taken
// from the program (<img src> names a file of the pictures folder).
int writeManual(const QString &htmlPath, const QString &pdfPath, const QString &pictures)
{
    QFile in(htmlPath);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read ") + htmlPath);
    const QString html = QString::fromUtf8(in.readAll());
    const QRegularExpression image(QStringLiteral("<img[^>]*\\ssrc=\"([^\"]+)\""));
    for (auto it = image.globalMatch(html); it.hasNext();)
    {
        const QString name = it.next().captured(1);
        if (!QFileInfo(QDir(pictures), name).isFile())
            return fail(QStringLiteral("missing picture ") + QDir(pictures).filePath(name));
    }
    const QStringList families = QFontDatabase().families();
    for (const QString &family : kManualFonts)
        if (!families.contains(family))
            return fail(QStringLiteral("font missing: ") + family);

    const QString partial = pdfPath + QStringLiteral(".part");
    {
        QPdfWriter pdf(partial);
        pdf.setTitle(QFileInfo(pdfPath).completeBaseName());
        pdf.setCreator(QStringLiteral("VantrelAssist"));
        pdf.setResolution(96);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter));
        QTextDocument doc;
        doc.setMetaInformation(QTextDocument::DocumentUrl,
                               QUrl::fromLocalFile(QDir(pictures).absolutePath() + '/').toString());
        QFont font(kManualFonts.first());
        font.setFamilies(kManualFonts);
        font.setPointSizeF(10.5);
        // No ligatures: "fi" stays two letters in the text layer.
        font.setStyleStrategy(QFont::PreferNoShaping);
        doc.setDefaultFont(font);
        doc.setDefaultStyleSheet(
            QStringLiteral("h1 { font-size: 20pt; color: #1b3a5c; }"
                           "h2 { font-size: 15pt; color: #1b3a5c; }"
                           "h3 { font-size: 11.5pt; color: #24527a; }"
                           "td, th { padding: 3px; } th { background-color: #e3ecf5; }"
                           "code { font-family: 'DejaVu Sans Mono'; }"
                           "p.picture { margin-top: 8px; }"));
        doc.setHtml(html);
        doc.print(&pdf);
    }
    QFile::remove(pdfPath);
    if (!QFile::rename(partial, pdfPath))
        return fail(QStringLiteral("cannot write ") + pdfPath);
    return 0;
}

// ---- EDID guide pictures: three steps of installing a simulated EDID, drawn
// as the settings window of a display or video processor.

struct Texts
{
    QString title;
    QStringList lines;
};

QFont font(qreal points, bool bold = false)
{
    QFont f(kFont);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

void drawFrame(QPainter &p, const QRect &r, const QString &caption)
{
    p.setPen(QPen(QColor(0x9aa4b1), 2));
    p.setBrush(QColor(0xf7f9fb));
    p.drawRoundedRect(r, 8, 8);
    const QRect bar(r.left(), r.top(), r.width(), 40);
    QLinearGradient g(bar.topLeft(), bar.bottomLeft());
    g.setColorAt(0, QColor(0x3b6ea5));
    g.setColorAt(1, QColor(0x2c5687));
    QPainterPath path;
    path.addRoundedRect(bar, 8, 8);
    p.fillPath(path, g);
    p.fillRect(QRect(bar.left(), bar.bottom() - 8, bar.width(), 9), QColor(0x2c5687));
    p.setPen(Qt::white);
    p.setFont(font(13, true));
    p.drawText(bar.adjusted(16, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
    // window buttons
    for (int i = 0; i < 3; ++i)
    {
        p.setBrush(QColor(i == 2 ? 0xe0575b : 0xdfe6ee));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(r.right() - 26 - i * 26, bar.center().y()), 7, 7);
    }
}

void drawHeader(QPainter &p, const QSize &size, int step, const Texts &t)
{
    p.fillRect(QRect(QPoint(0, 0), size), QColor(0xe9eef4));
    // step badge
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf08a24));
    p.drawEllipse(QRect(34, 24, 64, 64));
    p.setPen(Qt::white);
    p.setFont(font(26, true));
    p.drawText(QRect(34, 24, 64, 64), Qt::AlignCenter, QString::number(step));
    p.setPen(QColor(0x1b3a5c));
    p.setFont(font(20, true));
    p.drawText(QRect(118, 20, size.width() - 150, 40), Qt::AlignLeft | Qt::AlignVCenter, t.title);
    p.setFont(font(12.5));
    p.setPen(QColor(0x33475b));
    int y = 62;
    for (const QString &line : t.lines)
    {
        p.drawText(QRect(118, y, size.width() - 150, 28), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += 28;
    }
}

void drawPointer(QPainter &p, const QPoint &tip)
{
    QPainterPath arrow;
    arrow.moveTo(tip);
    arrow.lineTo(tip + QPoint(0, 34));
    arrow.lineTo(tip + QPoint(9, 26));
    arrow.lineTo(tip + QPoint(17, 42));
    arrow.lineTo(tip + QPoint(23, 39));
    arrow.lineTo(tip + QPoint(15, 23));
    arrow.lineTo(tip + QPoint(26, 22));
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::white);
    p.drawPath(arrow);
}

void highlight(QPainter &p, const QRect &r)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xe0343a), 4));
    p.drawRoundedRect(r.adjusted(-6, -6, 6, 6), 6, 6);
}

// The processor's settings window with its menu; `selected` is the menu row shown.
QRect drawSettingsWindow(QPainter &p, const QRect &win, const QString &caption,
                         const QStringList &menu, int selected)
{
    drawFrame(p, win, caption);
    const QRect side(win.left() + 2, win.top() + 40, 250, win.height() - 42);
    p.fillRect(side, QColor(0xdde5ee));
    p.setFont(font(13));
    QRect selectedRect;
    for (int i = 0; i < menu.size(); ++i)
    {
        const QRect row(side.left(), side.top() + 16 + i * 52, side.width(), 44);
        if (i == selected)
        {
            p.fillRect(row, QColor(0x3b6ea5));
            p.setPen(Qt::white);
            selectedRect = row;
        }
        else
        {
            p.setPen(QColor(0x23374d));
        }
        p.drawText(row.adjusted(24, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, menu.at(i));
    }
    return selectedRect;
}

void drawButton(QPainter &p, const QRect &r, const QString &text, bool primary = false)
{
    p.setPen(QPen(QColor(primary ? 0x2c5687 : 0x9aa4b1), 1.5));
    p.setBrush(QColor(primary ? 0x3b6ea5 : 0xffffff));
    p.drawRoundedRect(r, 5, 5);
    p.setPen(primary ? Qt::white : QColor(0x23374d));
    p.setFont(font(12.5));
    p.drawText(r, Qt::AlignCenter, text);
}

struct EdidWords
{
    QString window, menuInput, menuOutput, menuEdid, menuSystem;
    QString edidHeading, current, currentValue, importButton, restoreButton;
    QString dialogTitle, fileColumn, sizeColumn, openButton, cancelButton;
    QString doneTitle, doneLine, doneValue, doneHint;
    Texts steps[3];
};

EdidWords words(bool chinese)
{
    EdidWords w;
    if (chinese)
    {
        w.window = QStringLiteral("视频处理器设置");
        w.menuInput = QStringLiteral("输入设置");
        w.menuOutput = QStringLiteral("输出设置");
        w.menuEdid = QStringLiteral("EDID管理");
        w.menuSystem = QStringLiteral("系统");
        w.edidHeading = QStringLiteral("EDID管理 - DVI 输入 1");
        w.current = QStringLiteral("当前EDID：");
        w.currentValue = QStringLiteral("默认 (1024×768 @ 60Hz)");
        w.importButton = QStringLiteral("导入EDID文件…");
        w.restoreButton = QStringLiteral("恢复默认EDID");
        w.dialogTitle = QStringLiteral("选择EDID文件");
        w.fileColumn = QStringLiteral("文件名");
        w.sizeColumn = QStringLiteral("大小");
        w.openButton = QStringLiteral("打开");
        w.cancelButton = QStringLiteral("取消");
        w.doneTitle = QStringLiteral("EDID写入成功");
        w.doneLine = QStringLiteral("当前EDID：1920×1080 @ 60Hz");
        w.doneValue = QStringLiteral("1920×1080 @ 60Hz");
        w.doneHint = QStringLiteral("重新插拔信号线后生效");
        w.steps[0] = {QStringLiteral("步骤一：找到EDID设置"),
                      {QStringLiteral("打开显示器或视频处理器的设置，在左侧菜单中选择“EDID管理”，"),
                       QStringLiteral("再选中光纤发送端(TX)所接的DVI输入口。")}};
        w.steps[1] = {QStringLiteral("步骤二：选择EDID文件"),
                      {QStringLiteral("点击“导入EDID文件…”，选择与LED屏输入分辨率一致的文件，"),
                       QStringLiteral("例如 1920x1080_60Hz.bin，然后点击“打开”。")}};
        w.steps[2] = {QStringLiteral("步骤三：确认写入成功"),
                      {QStringLiteral("出现“EDID写入成功”且当前EDID显示 1920×1080 @ 60Hz 即完成；"),
                       QStringLiteral("卸载时点击“恢复默认EDID”。")}};
    }
    else
    {
        w.window = QStringLiteral("Video processor settings");
        w.menuInput = QStringLiteral("Inputs");
        w.menuOutput = QStringLiteral("Outputs");
        w.menuEdid = QStringLiteral("EDID management");
        w.menuSystem = QStringLiteral("System");
        w.edidHeading = QStringLiteral("EDID management - DVI input 1");
        w.current = QStringLiteral("Current EDID:");
        w.currentValue = QStringLiteral("Default (1024×768 @ 60Hz)");
        w.importButton = QStringLiteral("Import EDID file…");
        w.restoreButton = QStringLiteral("Restore default EDID");
        w.dialogTitle = QStringLiteral("Choose an EDID file");
        w.fileColumn = QStringLiteral("File name");
        w.sizeColumn = QStringLiteral("Size");
        w.openButton = QStringLiteral("Open");
        w.cancelButton = QStringLiteral("Cancel");
        w.doneTitle = QStringLiteral("EDID written");
        w.doneLine = QStringLiteral("Current EDID: 1920×1080 @ 60Hz");
        w.doneValue = QStringLiteral("1920×1080 @ 60Hz");
        w.doneHint = QStringLiteral("Takes effect once the signal cable is plugged in again");
        w.steps[0] = {QStringLiteral("Step one: find the EDID setting"),
                      {QStringLiteral("Open the settings of the display or video processor, choose "
                                      "\"EDID management\" in the menu"),
                       QStringLiteral("and select the DVI input that the fibre sender (TX) is "
                                      "connected to.")}};
        w.steps[1] = {QStringLiteral("Step two: pick the EDID file"),
                      {QStringLiteral("Click \"Import EDID file…\" and pick the file that matches "
                                      "the LED wall's input resolution,"),
                       QStringLiteral("for example 1920x1080_60Hz.bin, then click \"Open\".")}};
        w.steps[2] = {
            QStringLiteral("Step three: check that it worked"),
            {QStringLiteral("\"EDID written\" appears and the current EDID reads 1920×1080 "
                            "@ 60Hz: done."),
             QStringLiteral("To uninstall, click \"Restore default EDID\".")}};
    }
    return w;
}

QImage drawStep(int step, bool chinese)
{
    const QSize size(1280, 720);
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const EdidWords w = words(chinese);
    drawHeader(p, size, step, w.steps[step - 1]);

    const QRect win(60, 150, 1160, 540);
    const QStringList menu{w.menuInput, w.menuOutput, w.menuEdid, w.menuSystem};
    const QRect edidRow = drawSettingsWindow(p, win, w.window, menu, 2);
    const QRect content(win.left() + 290, win.top() + 70, win.width() - 330, win.height() - 100);
    p.setPen(QColor(0x1b3a5c));
    p.setFont(font(16, true));
    p.drawText(QRect(content.left(), content.top(), content.width(), 36),
               Qt::AlignLeft | Qt::AlignVCenter, w.edidHeading);
    p.setFont(font(13));
    p.setPen(QColor(0x33475b));
    p.drawText(QRect(content.left(), content.top() + 60, 200, 32), Qt::AlignLeft | Qt::AlignVCenter,
               w.current);
    const QString value = step == 3 ? w.doneValue : w.currentValue;
    p.setPen(step == 3 ? QColor(0x1e8a4c) : QColor(0x33475b));
    p.setFont(font(13, step == 3));
    p.drawText(QRect(content.left() + 200, content.top() + 60, 500, 32),
               Qt::AlignLeft | Qt::AlignVCenter, value);
    const QRect importRect(content.left(), content.top() + 120, 240, 44);
    const QRect restoreRect(content.left() + 260, content.top() + 120, 240, 44);
    drawButton(p, importRect, w.importButton, step != 3);
    drawButton(p, restoreRect, w.restoreButton);

    if (step == 1)
    {
        highlight(p, edidRow);
        drawPointer(p, edidRow.center() + QPoint(70, 6));
    }
    else if (step == 2)
    {
        // The file dialog that the import button opens, over the settings window.
        highlight(p, importRect);
        const QRect dlg(420, 250, 700, 400);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 40));
        p.drawRoundedRect(dlg.translated(8, 8), 8, 8);
        drawFrame(p, dlg, w.dialogTitle);
        const QRect list(dlg.left() + 20, dlg.top() + 60, dlg.width() - 40, 250);
        p.setPen(QPen(QColor(0xb8c2cc), 1));
        p.setBrush(Qt::white);
        p.drawRect(list);
        p.fillRect(QRect(list.left() + 1, list.top() + 1, list.width() - 1, 32), QColor(0xe3ecf5));
        p.setPen(QColor(0x23374d));
        p.setFont(font(12, true));
        p.drawText(QRect(list.left() + 12, list.top(), 400, 33), Qt::AlignVCenter, w.fileColumn);
        p.drawText(QRect(list.right() - 120, list.top(), 110, 33), Qt::AlignVCenter, w.sizeColumn);
        const QStringList files{
            QStringLiteral("1280x720_60Hz.bin"), QStringLiteral("1920x1080_50Hz.bin"),
            QStringLiteral("1920x1080_60Hz.bin"), QStringLiteral("3840x2160_30Hz.bin")};
        p.setFont(font(12.5));
        QRect picked;
        for (int i = 0; i < files.size(); ++i)
        {
            const QRect row(list.left() + 1, list.top() + 40 + i * 46, list.width() - 1, 40);
            const bool chosen = i == 2;
            if (chosen)
            {
                p.fillRect(row, QColor(0xcfe3f7));
                picked = row;
            }
            p.setPen(QColor(0x23374d));
            p.drawText(row.adjusted(12, 0, 0, 0), Qt::AlignVCenter, files.at(i));
            p.drawText(QRect(list.right() - 120, row.top(), 110, row.height()), Qt::AlignVCenter,
                       QStringLiteral("256 B"));
        }
        highlight(p, picked);
        const QRect open(dlg.right() - 260, dlg.bottom() - 66, 110, 40);
        drawButton(p, open, w.openButton, true);
        drawButton(p, QRect(dlg.right() - 136, dlg.bottom() - 66, 110, 40), w.cancelButton);
        drawPointer(p, open.center() + QPoint(10, 4));
    }
    else
    {
        // The confirmation.
        const QRect ok(content.left(), content.top() + 200, 600, 170);
        p.setPen(QPen(QColor(0x1e8a4c), 2));
        p.setBrush(QColor(0xe6f5ec));
        p.drawRoundedRect(ok, 10, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1e8a4c));
        const QRect circle(ok.left() + 30, ok.top() + 45, 80, 80);
        p.drawEllipse(circle);
        p.setPen(QPen(Qt::white, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(circle.left() + 20, circle.center().y() + 2);
        tick.lineTo(circle.left() + 36, circle.center().y() + 18);
        tick.lineTo(circle.left() + 62, circle.center().y() - 16);
        p.drawPath(tick);
        p.setPen(QColor(0x145c33));
        p.setFont(font(17, true));
        p.drawText(QRect(ok.left() + 135, ok.top() + 30, 450, 40), Qt::AlignVCenter, w.doneTitle);
        p.setFont(font(13));
        p.drawText(QRect(ok.left() + 135, ok.top() + 75, 450, 32), Qt::AlignVCenter, w.doneLine);
        p.setPen(QColor(0x33475b));
        p.setFont(font(12));
        p.drawText(QRect(ok.left() + 135, ok.top() + 112, 450, 32), Qt::AlignVCenter, w.doneHint);
        highlight(p, restoreRect);
    }
    return image;
}

int drawEdidPictures(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot create ") + folder);
    for (int step = 1; step <= 3; ++step)
    {
        // The names the main window asks for: JPEG for Chinese, PNG for English.
        const QString cn = QStringLiteral("%1/%2.JPG").arg(folder).arg(step);
        const QString en = QStringLiteral("%1/%2_en.png").arg(folder).arg(step);
        if (!drawStep(step, true).save(cn, "JPG", 92) || !drawStep(step, false).save(en, "PNG"))
            return fail(QStringLiteral("cannot write the pictures of step ") +
                        QString::number(step));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args.at(1) == QLatin1String("manual"))
        return writeManual(args.at(2), args.at(3), args.at(4));
    if (args.size() == 3 && args.at(1) == QLatin1String("edid"))
        return drawEdidPictures(args.at(2));
    return fail(
        QStringLiteral("usage: VtDocTool manual <text.html> <out.pdf> <pictures> | edid <folder>"));
}
