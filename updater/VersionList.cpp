/*
 * Turns the server's JSON list into entries that pair a path on the update server with a path
 * below the download folder. parse collects into local variables and stores them at its end, so a
 * refused list leaves just the error text. The two paths come from one string: addressPath is
 * built first and localPathFor derives the local path from it. The remaining helpers are the
 * checks that parse applies to an entry before accepting it.
 */
#include "VersionList.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

const QString kUpdateFolder = QStringLiteral("/VtAssistUpdate");

} // namespace

QString VersionList::listPath()
{
    return kUpdateFolder + QStringLiteral("/Version.txt");
}

QUrl VersionList::address(const QString &serverBase, const QString &path)
{
    QString base = serverBase.trimmed();
    // The appended path brings its own leading slash: a base ending in "/a//" is cut to "/a" and
    // gives "/a/VtAssistUpdate/Version.txt".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QUrl url(base);
    // DecodedMode takes the path literally, so a "%" or "?" in a file name is encoded instead of
    // being read as an escape or the start of a query.
    url.setPath(url.path() + path, QUrl::DecodedMode);
    return url;
}

QString VersionList::localPathFor(const QString &downloadFolder, const QString &addressPath)
{
    const int slash = addressPath.lastIndexOf(QLatin1Char('/'));
    QString folder = addressPath.left(qMax(0, slash));
    const QString name = addressPath.mid(slash + 1);
    // For example "/VtAssistUpdate/lib/a.so" has the folder "/VtAssistUpdate/lib", which becomes
    // "/lib", and lands at downloadFolder + "/lib/a.so".
    if (folder.startsWith(kUpdateFolder))
        folder = folder.mid(kUpdateFolder.size());
    return downloadFolder + folder + QLatin1Char('/') + name;
}

bool VersionList::isSafeName(const QString &name)
{
    if (name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    // Refuses a drive prefix such as "C:", and with it any name whose second character is a colon.
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return false;
    // Compares whole parts: "a/../b" is refused, while "a..b" is an ordinary name.
    return !name.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

bool VersionList::hasControlCharacter(const QString &name)
{
    for (const QChar c : name)
    {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

bool VersionList::isSha256(const QJsonValue &value)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-fA-F]{64}$"));
    return value.isString() && hex.match(value.toString()).hasMatch();
}

int VersionList::partCount(const QString &path)
{
    int parts = 0;
    bool inPart = false;
    for (const QChar c : path)
    {
        const bool slash = c == QLatin1Char('/');
        // Counts where a part begins, so repeated and trailing slashes add nothing: "a//b/" gives
        // 2.
        if (!slash && !inPart)
            ++parts;
        inPart = !slash;
    }
    return parts;
}

bool VersionList::parse(const QByteArray &json, const QString &downloadFolder)
{
    m_version.clear();
    m_files.clear();
    m_error.clear();

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (!document.isObject())
    {
        m_error = parseError.error != QJsonParseError::NoError
                      ? QStringLiteral("not JSON: ") + parseError.errorString()
                      : QStringLiteral("not a JSON object");
        return false;
    }
    const QJsonObject object = document.object();
    // Without a version every run would count as new and install again.
    const QJsonValue versionValue = object.value(QStringLiteral("Version"));
    if (!versionValue.isString() || versionValue.toString().isEmpty())
    {
        m_error = QStringLiteral("\"Version\" is not a non-empty string");
        return false;
    }

    const QString root = QDir::cleanPath(downloadFolder);
    QString version = versionValue.toString();
    QList<File> files;
    const QJsonArray entries = object.value(QStringLiteral("UpdateFiles")).toArray();
    for (const QJsonValue &value : entries)
    {
        const QJsonObject entry = value.toObject();
        File file;
        file.dir = entry.value(QStringLiteral("Dir")).toString();
        file.fileName = entry.value(QStringLiteral("fileName")).toString();
        const QJsonValue sha256 = entry.value(QStringLiteral("sha256"));
        // A missing key is allowed and leaves the digest empty; a null or a number is present but
        // no string, so it is refused.
        if (!sha256.isUndefined() && !isSha256(sha256))
        {
            m_error = QStringLiteral("\"sha256\" is not 64 hex digits: %1%2")
                          .arg(file.dir, file.fileName);
            return false;
        }
        // Lower case, because the downloader compares it byte for byte with the output of toHex.
        file.sha256 = sha256.toString().toLower().toLatin1();
        if (file.fileName.contains(QLatin1Char('/')))
        {
            m_error = QStringLiteral("\"fileName\" holds a /: %1").arg(file.fileName);
            return false;
        }
        if (hasControlCharacter(file.dir) || hasControlCharacter(file.fileName))
        {
            m_error = QStringLiteral("control character in a name");
            return false;
        }
        if (partCount(file.dir) > kMaxDirParts)
        {
            m_error = QStringLiteral("more than %1 parts in a Dir").arg(kMaxDirParts);
            return false;
        }
        // Dir and fileName are joined without a separator, so a Dir brings its own trailing slash:
        // "lib/" and "a.so" give "lib/a.so", but "lib" and "a.so" give "liba.so".
        file.addressPath = kUpdateFolder + QLatin1Char('/') + file.dir + file.fileName;
        file.localPath = localPathFor(downloadFolder, file.addressPath);

        // The cleaned path has its ".." parts resolved before the comparison. The slash after root
        // matters: with root "/d/download", the path "/d/download2/x" would otherwise pass as a
        // file below it.
        const QString local = QDir::cleanPath(file.localPath);
        if (!isSafeName(file.dir) || !isSafeName(file.fileName) ||
            (local != root && !local.startsWith(root + QLatin1Char('/'))))
        {
            m_error = QStringLiteral("file outside the download folder: %1%2")
                          .arg(file.dir, file.fileName);
            return false;
        }
        files.append(file);
    }
    m_version = version;
    m_files = files;
    return true;
}
