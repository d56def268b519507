#include "SevenZip.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// An absolute name never starts with '-', so 7-Zip cannot read it as a switch.
QString absoluteArchive(const QString &folder, const QString &archive)
{
    return QDir(folder).absoluteFilePath(archive);
}

} // namespace

SevenZip::SevenZip(const QString &workingFolder)
    : m_workingFolder(workingFolder.isEmpty() ? QDir::currentPath() : workingFolder)
{}

QString SevenZip::program() const
{
    const QFileInfo local(QDir(m_workingFolder), QStringLiteral("7z"));
    if (local.isFile() && local.isExecutable())
        return local.absoluteFilePath();
    const QString system = QStandardPaths::findExecutable(QStringLiteral("7z"));
    return system.isEmpty() ? QStringLiteral("7z") : system;
}

bool SevenZip::run(const QStringList &arguments, QByteArray *output, QString *error) const
{
    QProcess process;
    process.setProgram(program());
    process.setArguments(arguments);
    process.setWorkingDirectory(m_workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    if (!process.waitForStarted(m_timeoutMs))
    {
        if (error)
            *error = process.errorString();
        return false;
    }
    if (!process.waitForFinished(m_timeoutMs))
    {
        process.kill();
        process.waitForFinished(1000);
        if (error)
            *error = QStringLiteral("7-Zip did not finish in time");
        return false;
    }
    if (output)
        *output = process.readAll();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    {
        if (error)
            *error = QStringLiteral("7-Zip ended with code %1").arg(process.exitCode());
        return false;
    }
    return true;
}

bool SevenZip::list(const QString &archive, QList<Entry> *entries, QString *error, QString *type)
{
    entries->clear();
    if (type)
        type->clear();
    QByteArray output;
    if (!run({QStringLiteral("l"), QStringLiteral("-slt"),
              absoluteArchive(m_workingFolder, archive)},
             &output, error))
        return false;

    // The archive's own block ("Type = ...") comes first; the entries follow
    // the line of dashes.
    Entry current;
    bool inEntries = false;
    bool inEntry = false;
    const QList<QByteArray> lines = output.split('\n');
    for (QByteArray line : lines)
    {
        if (line.endsWith('\r'))
            line.chop(1);
        const QString text = QString::fromUtf8(line);
        if (!inEntries)
        {
            if (text == QLatin1String("----------"))
                inEntries = true;
            else if (type && type->isEmpty() && text.startsWith(QLatin1String("Type = ")))
                *type = text.mid(7).trimmed().toLower();
            continue;
        }
        const int equals = text.indexOf(QLatin1String(" = "));
        const QString key = equals < 0 ? text : text.left(equals);
        const QString value = equals < 0 ? QString() : text.mid(equals + 3);
        if (key == QLatin1String("Path"))
        {
            if (inEntry)
                entries->append(current);
            current = Entry();
            current.path = value;
            inEntry = true;
            continue;
        }
        if (!inEntry)
            continue;
        if (key == QLatin1String("Attributes") || key == QLatin1String("Mode"))
        {
            if (key == QLatin1String("Attributes"))
                current.attributes = value;
            // The unix mode follows any DOS letters: " lrwxrwxrwx" for a link.
            if (value.section(QLatin1Char(' '), -1).startsWith(QLatin1Char('l')))
                current.link = true;
        }
        else if (key == QLatin1String("Folder"))
        {
            current.folder = value == QLatin1String("+");
        }
        else if ((key == QLatin1String("Symbolic Link") || key == QLatin1String("Hard Link") ||
                  key == QLatin1String("Link")) &&
                 !value.trimmed().isEmpty())
        {
            current.link = true;
        }
    }
    if (inEntry)
        entries->append(current);
    return true;
}

QString SevenZip::expectedType(const QString &archive)
{
    return QFileInfo(archive).suffix().toLower();
}

bool SevenZip::isUnsafeEntryPath(const QString &path)
{
    if (path.isEmpty())
        return false;
    if (path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\')))
        return true;
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':'))
        return true;
    const QStringList parts = QString(path).replace(QLatin1Char('\\'), '/').split(QLatin1Char('/'));
    return parts.contains(QStringLiteral(".."));
}

bool SevenZip::extract(const QString &archive, const QString &outputFolder, QString *error)
{
    QList<Entry> entries;
    QString type;
    if (!list(archive, &entries, error, &type))
        return false;
    const QString expected = expectedType(archive);
    if (type.isEmpty() || type != expected)
    {
        if (error)
            *error = QStringLiteral("archive of type \"%1\", not \"%2\"").arg(type, expected);
        return false;
    }
    for (const Entry &entry : entries)
    {
        if (isUnsafeEntryPath(entry.path) || entry.link)
        {
            if (error)
                *error = QStringLiteral("refused archive entry: %1").arg(entry.path);
            return false;
        }
    }
    const QString target = QDir::toNativeSeparators(QFileInfo(outputFolder).absoluteFilePath());
    return run({QStringLiteral("x"), QStringLiteral("-aoa"), QStringLiteral("-t") + type,
                absoluteArchive(m_workingFolder, archive), QStringLiteral("-o") + target},
               nullptr, error);
}
