// The manuals the about page opens: built beside the program, readable by
// poppler, one section with a picture per main page of the program; every
// control name they quote is a text of the program; their text layer keeps
// numbers and Chinese characters as written. Pages saved as pictures.
#include "MainPageLabels.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

struct Run
{
    int code = -1;
    QString out;
};

Run run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    Run r;
    if (!p.waitForStarted(5000))
    {
        r.out = program + QStringLiteral(" does not start (poppler-utils missing?)");
        return r;
    }
    p.waitForFinished(60000);
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out =
        QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The program's texts: the Chinese sources and the English translations of
// every translation file, mnemonics removed.
void programTexts(QSet<QString> *chinese, QSet<QString> *english)
{
    const QString folder =
        qEnvironmentVariable("VT_SOURCE_DIR") + QStringLiteral("/resources/translations");
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.ts")}))
    {
        QFile f(folder + QLatin1Char('/') + name);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QXmlStreamReader xml(&f);
        while (!xml.atEnd())
        {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            QSet<QString> *into = xml.name() == QLatin1String("source")        ? chinese
                                  : xml.name() == QLatin1String("translation") ? english
                                                                               : nullptr;
            if (into)
                into->insert(xml.readElementText().remove(QLatin1Char('&')));
        }
    }
}

// The manual's text without its tags and entities.
QString plainText(QString html)
{
    html.remove(QRegularExpression(QStringLiteral("<head>.*</head>"),
                                   QRegularExpression::DotMatchesEverythingOption));
    html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    html.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&#x27;"), QStringLiteral("'"))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return html;
}

QStringList digitRuns(const QString &text)
{
    QStringList runs;
    for (auto it = QRegularExpression(QStringLiteral("\\d+")).globalMatch(text); it.hasNext();)
        runs << it.next().captured(0);
    return runs;
}

} // namespace

class TestManual : public QObject
{
    Q_OBJECT

private slots:
    void builtBesideTheProgram_data();
    void builtBesideTheProgram();
};

void TestManual::builtBesideTheProgram_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QString>("settingsKey");
    QTest::addColumn<QStringList>("phrases"); // found in the text layer as written
    QTest::newRow("Chinese") << "vantrelassist.pdf"
                             << "manual_cn.html" << kChineseTabs << "Services/AccountUrl"
                             << QStringList{"使用", "直接使用Vantrel助理", "最多等待3秒",
                                            "1280 × 768"};
    QTest::newRow("English") << "vantrelassist_EN.pdf"
                             << "manual_en.html" << kEnglishTabs << "Services/WaitMs"
                             << QStringList{"for at most 3 seconds", "Enter Directly", "1280 × 768",
                                            "first"};
}

void TestManual::builtBesideTheProgram()
{
    QFETCH(QString, file);
    QFETCH(QString, source);
    QFETCH(QStringList, pages);
    QFETCH(QString, settingsKey);
    QFETCH(QStringList, phrases);
    QFile html(qEnvironmentVariable("VT_SOURCE_DIR") + QStringLiteral("/app/manual/") + source);
    QVERIFY2(html.open(QIODevice::ReadOnly), qPrintable(html.fileName()));
    const QString written = plainText(QString::fromUtf8(html.readAll()));

    // Every control name the manual quotes is one of the program's texts.
    QSet<QString> chinese;
    QSet<QString> english;
    programTexts(&chinese, &english);
    QVERIFY(chinese.size() > 500 && english.size() > 500);
    const QSet<QString> &texts = pages == kChineseTabs ? chinese : english;
    QStringList quoted;
    QStringList unknown;
    for (auto it = QRegularExpression(QStringLiteral("“([^”]+)”")).globalMatch(written);
         it.hasNext();)
    {
        const QString name = it.next().captured(1);
        quoted << name;
        if (!texts.contains(name))
            unknown << name;
    }
    QVERIFY2(quoted.size() >= 60, qPrintable(QString::number(quoted.size())));
    QVERIFY2(unknown.isEmpty(),
             qPrintable(QStringLiteral("not texts of the program: ") + unknown.join(" | ")));
    const QString bin = qEnvironmentVariable("VT_BIN_DIR");
    const QString pdf = bin + QLatin1Char('/') + file;
    QVERIFY2(QFile::exists(bin + QStringLiteral("/VantrelAssist")), qPrintable(bin));
    QVERIFY2(QFile::exists(pdf), qPrintable(pdf));

    // Every page renders; the pictures are kept for a look.
    const QString shots = QDir::cleanPath(bin + QStringLiteral("/../screenshots"));
    QVERIFY(QDir().mkpath(shots));
    const QString prefix = shots + QStringLiteral("/manual-") + QTest::currentDataTag();
    for (const QString &old : QDir(shots).entryList(
             {QStringLiteral("manual-") + QTest::currentDataTag() + QStringLiteral("-*.png")}))
        QFile::remove(shots + QLatin1Char('/') + old);
    const Run render =
        run(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"), pdf, prefix});
    QVERIFY2(render.code == 0, qPrintable(render.out));
    const QStringList rendered = QDir(shots).entryList(
        {QStringLiteral("manual-") + QTest::currentDataTag() + QStringLiteral("-*.png")});
    // An opening page, one per main page, the settings.
    QVERIFY2(rendered.size() >= pages.size() + 2, qPrintable(rendered.join(' ')));

    // One picture of the program per main page.
    const Run images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    QVERIFY2(images.code == 0, qPrintable(images.out));
    const int pictures =
        images.out.count(QRegularExpression(QStringLiteral("\\n\\s*\\d+\\s+\\d+\\s+image\\s")));
    QVERIFY2(pictures == pages.size(), qPrintable(images.out));

    // Each main page has its own section, in tab order, each on a page of its own.
    QTemporaryDir tmp;
    const QString text = tmp.filePath(QStringLiteral("manual.txt"));
    const Run extract = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, text});
    QVERIFY2(extract.code == 0, qPrintable(extract.out));
    QFile f(text);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString layer = QString::fromUtf8(f.readAll());
    const QStringList pdfPages = layer.split(QChar('\f'));

    // The text layer as written: no radical look-alikes, every Chinese
    // character and every number of the text, the phrases a reader searches.
    for (const QChar c : layer)
        QVERIFY2(c.unicode() < 0x2E80 || c.unicode() > 0x2FDF,
                 qPrintable(QStringLiteral("radical U+%1 in the text layer")
                                .arg(c.unicode(), 4, 16, QLatin1Char('0'))));
    QSet<QChar> missing;
    for (const QChar c : written)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF && !layer.contains(c))
            missing.insert(c);
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("%1 characters missing").arg(missing.size())));
    QStringList numbers = digitRuns(layer);
    for (const QString &n : digitRuns(written))
        QVERIFY2(numbers.removeOne(n), qPrintable(QStringLiteral("number %1 missing").arg(n)));
    // Lines may break anywhere (between any two Chinese characters).
    const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QString flat = QString(layer).remove(blanks);
    for (const QString &phrase : phrases)
        QVERIFY2(flat.contains(QString(phrase).remove(blanks)), qPrintable(phrase));

    int from = 1;
    for (int i = 0; i < pages.size(); ++i)
    {
        const QString heading = QStringLiteral("%1. %2").arg(i + 1).arg(pages.at(i));
        const QRegularExpression line(QStringLiteral("(^|\\n)\\s*%1\\.\\s+%2\\s*(\\n|$)")
                                          .arg(i + 1)
                                          .arg(QRegularExpression::escape(pages.at(i))));
        int found = -1;
        for (int p = from; p < pdfPages.size() && found < 0; ++p)
            if (pdfPages.at(p).contains(line))
                found = p;
        QVERIFY2(
            found >= 0,
            qPrintable(QStringLiteral("no section \"%1\" after page %2").arg(heading).arg(from)));
        from = found + 1;
    }
    // The settings keys of the README close the manual.
    QVERIFY2(pdfPages.join(' ').contains(settingsKey), qPrintable(settingsKey));
}

QTEST_GUILESS_MAIN(TestManual)
#include "test_manual.moc"
