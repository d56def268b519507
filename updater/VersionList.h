#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>

// The published version list "Version.txt": a JSON object with "Version" and
// "UpdateFiles" (each with "Dir", "fileName" and an optional "sha256").
class VersionList
{
public:
    struct File
    {
        QString dir;
        QString fileName;
        QByteArray sha256;   // lower-case hex, empty when the list gives none
        QString addressPath; // "/VtAssistUpdate/" + dir + fileName
        QString localPath;   // where the file lands below the download folder
    };

    // The most path parts one "Dir" may have.
    static constexpr int kMaxDirParts = 64;

    // Reads the list. A missing "UpdateFiles", "Dir" or "fileName" reads as []
    // or ""; unknown keys are ignored. A list that is no JSON object, has no
    // non-empty string "Version", a "sha256" that is not 64 hex digits, a
    // "fileName" with a "/", names a file outside the download folder, has a
    // control character (NUL included) in a name or more than kMaxDirParts
    // parts in a "Dir" is refused whole: the result is false, error() says
    // why and nothing of it is kept.
    bool parse(const QByteArray &json, const QString &downloadFolder);

    QString version() const { return m_version; }
    QList<File> files() const { return m_files; }
    QString error() const { return m_error; }

    // Address of a file (or of the list itself) on the update server.
    static QUrl address(const QString &serverBase, const QString &path);
    static QString listPath();

    // The local path of an address path below the download folder: the folder
    // part of the address without its leading "/VtAssistUpdate", then the name.
    static QString localPathFor(const QString &downloadFolder, const QString &addressPath);
    // True when a "Dir" or "fileName" may name a file of the list.
    static bool isSafeName(const QString &name);
    // True when the name holds a control character (U+0000 to U+001F, U+007F).
    static bool hasControlCharacter(const QString &name);
    // True for a string of exactly 64 hex digits.
    static bool isSha256(const QJsonValue &value);
    // The number of non-empty parts between the slashes of a path.
    static int partCount(const QString &path);

private:
    QString m_version;
    QList<File> m_files;
    QString m_error;
};
