// Every Chinese text of the main program that goes through tr() has a finished
// English entry: lupdate reads the sources into a temporary file, and each of its
// texts is looked up in the translation files of resources/translations.
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// One message of a .ts file. In the table of known texts only the two flags are filled in, since
// context and source are already in the key there.
struct Entry
{
    QString context;
    QString source;
    QString location; // file:line of the first use, when known
    bool finished = false;
    bool keptOnPurpose = false;
};

// Texts that stay Chinese in English on purpose carry this translator comment.
const QString kKeptMarker = QStringLiteral("untranslated on purpose");

// Reads a .ts file as a stream and returns its messages in file order. *error is written only on
// failure, so the caller must pass in an empty string; entries read before an XML error are still
// returned.
QList<Entry> readTs(const QString &path, QString *error)
{
    QList<Entry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
    {
        *error = QStringLiteral("cannot open ") + path;
        return entries;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Entry current;
    bool inMessage = false;
    while (!xml.atEnd())
    {
        xml.readNext();
        if (!xml.isStartElement())
        {
            // A message is complete only at its end tag, because its children may come in varying
            // number and some may be absent.
            if (xml.isEndElement() && xml.name() == QLatin1String("message"))
            {
                entries << current;
                inMessage = false;
            }
            continue;
        }
        const QStringRef name = xml.name();
        // The context name stands before the messages of its context, so it is remembered here and
        // copied into each message that follows.
        if (name == QLatin1String("name") && !inMessage)
        {
            context = xml.readElementText();
        }
        else if (name == QLatin1String("message"))
        {
            // Start from a blank entry, or the location and flags of the previous message would
            // leak into one that lacks those elements.
            current = Entry();
            current.context = context;
            inMessage = true;
        }
        else if (inMessage && name == QLatin1String("location") && current.location.isEmpty())
        {
            // Later locations of the same message are skipped by the isEmpty() test above, so the
            // first use is kept, as in "app/A.cpp:12".
            current.location = xml.attributes().value(QLatin1String("filename")).toString() +
                               QLatin1Char(':') +
                               xml.attributes().value(QLatin1String("line")).toString();
        }
        else if (inMessage && name == QLatin1String("source"))
        {
            current.source = xml.readElementText();
        }
        else if (inMessage && name == QLatin1String("translatorcomment"))
        {
            current.keptOnPurpose = xml.readElementText().contains(kKeptMarker);
        }
        else if (inMessage && name == QLatin1String("translation"))
        {
            // The attribute must be read before readElementText(), which moves the reader on to
            // the end tag, where the attributes are gone.
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            // Plural forms are child elements of the translation; without IncludeChildElements
            // they would raise an XML error.
            const QString text =
                xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            // A translation with any type, such as "unfinished", does not count, and neither does
            // one that is blank after trimming.
            current.finished = type.isEmpty() && !text.isEmpty();
        }
    }
    // A truncated file also ends up here, as the reader reports a premature end of the document.
    if (xml.hasError())
        *error = path + QStringLiteral(": ") + xml.errorString();
    return entries;
}

bool holdsChinese(const QString &text)
{
    // One Han character is enough. Punctuation and Latin letters do not match, so "OK" is not held
    // to be Chinese. The pattern is built once and kept.
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    return text.contains(han);
}

QString key(const QString &context, const QString &source)
{
    // XML text cannot contain the null character, so it separates the parts without ambiguity:
    // "ab" with "c" and "a" with "bc" give different keys.
    return context + QChar(0) + source;
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void everyChineseTextHasItsEnglishEntry();
};

void TestTranslations::everyChineseTextHasItsEnglishEntry()
{
    // An unset variable gives an empty string, and the check below then fails with its own message
    // instead of scanning a wrong folder.
    const QString sourceDir = qEnvironmentVariable("VT_SOURCE_DIR");
    QVERIFY2(QFileInfo(sourceDir + QStringLiteral("/app/DecodeTool.cpp")).exists(),
             "VT_SOURCE_DIR must name the source tree");

    // The translation files that are compiled into the program.
    QHash<QString, Entry> known;
    const QDir tsDir(sourceDir + QStringLiteral("/resources/translations"));
    const QStringList tsFiles =
        tsDir.entryList({QStringLiteral("vantrelassist_en*.ts")}, QDir::Files, QDir::Name);
    QVERIFY(!tsFiles.isEmpty());
    for (const QString &name : tsFiles)
    {
        QString error;
        for (const Entry &e : readTs(tsDir.filePath(name), &error))
        {
            // operator[] creates an entry with both flags false on first sight. The flags are then
            // only ever switched on, so a text that is unfinished in one file and finished in
            // another counts as finished.
            Entry &slot = known[key(e.context, e.source)];
            slot.finished = slot.finished || e.finished;
            slot.keptOnPurpose = slot.keptOnPurpose || e.keptOnPurpose;
        }
        // Checked after the loop because readTs() has returned its whole list by then; a damaged
        // translation file fails the test even if some entries were read.
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // Everything linked into the main program.
    QStringList folders;
    for (const char *folder : {"app", "core", "platform", "transcode", "library", "ledtools",
                               "nettools", "midi", "macro", "cloud"})
    {
        const QString path = sourceDir + QLatin1Char('/') + QLatin1String(folder);
        if (QFileInfo(path).isDir())
            folders << path;
    }
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // The file does not exist yet, so lupdate has no older entries to merge and the result holds
    // just what this scan found.
    const QString scanned = tmp.filePath(QStringLiteral("scanned.ts"));
    QProcess lupdate;
    lupdate.setWorkingDirectory(sourceDir);
    // Warnings on standard error must land in the same output, as they are searched below and
    // shown when lupdate fails.
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(VT_LUPDATE),
                  QStringList{QStringLiteral("-silent"), QStringLiteral("-locations"),
                              QStringLiteral("absolute"), QStringLiteral("-extensions"),
                              QStringLiteral("cpp,h,ui")}
                      << folders << QStringList{QStringLiteral("-ts"), scanned});
    // Also false when the program could not be started, not just after the two minutes have
    // passed.
    QVERIFY2(lupdate.waitForFinished(120000), "lupdate did not end");
    const QString lupdateOutput = QString::fromLocal8Bit(lupdate.readAll());
    // The exit code means nothing after a crash, so the exit status is tested first.
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0,
             qPrintable(lupdateOutput));
    // Texts that lupdate cannot give a context are not checked below: name them.
    for (const QString &line : lupdateOutput.split(QLatin1Char('\n')))
        if (line.contains(QLatin1String("cannot be called without context")))
            qWarning().noquote() << "not seen by lupdate:" << line.mid(sourceDir.size() + 1);

    QString error;
    const QList<Entry> found = readTs(scanned, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The scan must have seen the program's texts, or the check below proves nothing.
    QVERIFY2(found.size() > 500, qPrintable(QString::number(found.size())));

    QStringList missing;
    for (const Entry &e : found)
    {
        if (!holdsChinese(e.source))
            continue;
        // value() returns a default entry for an unknown key. Both its flags are false, so a text
        // absent from the translation files is reported just like an unfinished one.
        const Entry entry = known.value(key(e.context, e.source));
        if (entry.finished || entry.keptOnPurpose)
            continue;
        // A relative location is resolved against the folder of the scanned file, while an
        // absolute one passes through unchanged. With the temporary folder /tmp/x and the source
        // tree /src, "../../src/app/A.cpp:12" becomes "/src/app/A.cpp:12" and then "app/A.cpp:12".
        QString where = QDir::cleanPath(QDir(tmp.path()).absoluteFilePath(e.location));
        if (where.startsWith(sourceDir))
            where = where.mid(sourceDir.size() + 1);
        // All three values go into one arg() call, so a "%1" inside a source text is printed as it
        // is and not replaced by a later value.
        missing << QStringLiteral("%1 | %2 | %3").arg(e.context, e.source, where);
    }
    missing.removeDuplicates();
    // One line per text, so that none is cut from the report.
    for (const QString &m : missing)
        qWarning().noquote() << "no English entry:" << m;
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("%1 Chinese texts without a finished English entry, "
                                       "listed above as context | text | first use")
                            .arg(missing.size())));
}

QTEST_GUILESS_MAIN(TestTranslations)
#include "test_translations.moc"
