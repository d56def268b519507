// The manuals the about page opens: built beside the program, readable by
// poppler, one section per main page of the program; pages saved as pictures.
#include "MainPageLabels.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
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
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<QString>("settingsKey");
    QTest::newRow("Chinese") << "vantrelassist.pdf" << kChineseTabs << "Services/AccountUrl";
    QTest::newRow("English") << "vantrelassist_EN.pdf" << kEnglishTabs << "Services/WaitMs";
}

void TestManual::builtBesideTheProgram()
{
    QFETCH(QString, file);
    QFETCH(QStringList, pages);
    QFETCH(QString, settingsKey);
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

    // Each main page has its own section, in tab order, each on a page of its own.
    QTemporaryDir tmp;
    const QString text = tmp.filePath(QStringLiteral("manual.txt"));
    const Run extract = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, text});
    QVERIFY2(extract.code == 0, qPrintable(extract.out));
    QFile f(text);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Extraction gives some ideographs as their radical look-alikes (NFKC maps
    // them back) and may drop a heading's number.
    const QStringList pdfPages =
        QString::fromUtf8(f.readAll()).normalized(QString::NormalizationForm_KC).split(QChar('\f'));
    int from = 1;
    for (int i = 0; i < pages.size(); ++i)
    {
        const QString heading = QStringLiteral("%1. %2").arg(i + 1).arg(pages.at(i));
        const QRegularExpression line(QStringLiteral("(^|\\n)\\s*(%1)?\\.\\s+%2\\s*(\\n|$)")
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
