#pragma once

#include <QList>
#include <QString>

// 7-Zip's console program: the working folder's "7z" when it is there, else the
// system's 7z. Archives are listed before they are unpacked; an archive whose
// type is not the one its name says, or with an entry that is absolute, holds a
// ".." part or is a link (symbolic or hard), is refused whole.
class SevenZip
{
public:
    struct Entry
    {
        QString path;
        QString attributes;
        bool folder = false;
        bool link = false; // a link of any kind, by mode or by a link target
    };

    explicit SevenZip(const QString &workingFolder = QString());
    virtual ~SevenZip() = default;

    QString program() const;

    // Lists the archive's entries and, in *type, the archive type 7-Zip found
    // ("zip", "tar", ...); false when 7-Zip cannot read it.
    virtual bool list(const QString &archive, QList<Entry> *entries, QString *error = nullptr,
                      QString *type = nullptr);
    // Checks the entries, then extracts with full paths into the folder,
    // overwriting existing files. False when refused, failed or timed out.
    virtual bool extract(const QString &archive, const QString &outputFolder,
                         QString *error = nullptr);

    // True when an entry name would leave the output folder.
    static bool isUnsafeEntryPath(const QString &path);
    // The archive type a file name stands for: its suffix in lower case.
    static QString expectedType(const QString &archive);

    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int timeoutMs() const { return m_timeoutMs; }

private:
    bool run(const QStringList &arguments, QByteArray *output, QString *error) const;

    QString m_workingFolder;
    int m_timeoutMs = 30000;
};
