#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The record kept beside the outputs of a folder: which source (resolved path, size
// and modification time) each output was made from, so that an output is known by its
// source whatever its name, a file of another source is never taken for done and a
// file the program did not make is never replaced. Also the program's own temporary
// names that outputs are written under until they are complete.
class OutputRecord
{
public:
    // A source file as it is at one moment.
    struct Source
    {
        QString path; // links and "." resolved; the absolute path when it does not exist
        qint64 size = -1;
        qint64 modifiedNs = -1;
        bool exists = false;
        bool operator==(const Source &o) const
        {
            return path == o.path && size == o.size && modifiedNs == o.modifiedNs &&
                   exists == o.exists;
        }
        bool operator!=(const Source &o) const { return !(*this == o); }
    };
    static Source sourceState(const QString &source);
    // The path a file is known by: links and "." resolved.
    static QString resolvedPath(const QString &path);

    static QString recordPath(const QString &folder);

    // True when output exists whole and the record names source, as it is now, as the
    // file it was made from.
    static bool isMadeFrom(const QString &output, const Source &source);
    static bool isMadeFrom(const QString &output, const QString &source)
    {
        return isMadeFrom(output, sourceState(source));
    }
    // Notes under the folder's lock that outputs were made from source as given;
    // written names the files whose sizes are noted (default: the outputs).
    static bool add(const QStringList &outputs, const Source &source,
                    const QStringList &written = {});
    static bool add(const QStringList &outputs, const QString &source,
                    const QStringList &written = {})
    {
        return add(outputs, sourceState(source), written);
    }

    // names with the counter n before each suffix: "clip.mov" becomes "clip (2).mov";
    // 1 leaves them unchanged.
    static QStringList withCounter(const QStringList &names, int n);

    // The one rule for a file's output names and whether it is done. names are the
    // outputs the options give; claimed are names earlier files of the batch (or other
    // batches of this process) hold. In order: the counter whose outputs are all made
    // from the source as it is now (done); the plain names, taken into the record, when
    // they are files without a record that open with the source's duration (done); the
    // counter holding outputs of an older version of the same source, replaced in place;
    // else the first counter whose names are all free.
    struct Choice
    {
        QStringList names;
        bool done = false;
    };
    static Choice choose(const QStringList &names, const Source &source,
                         const QSet<QString> &claimed = {});

    // Moves complete temporary files to their final names under the folder's lock and
    // notes them as made from source. A name is replaced only when it holds the
    // program's output of the same source path; a name taken by another file meanwhile
    // gives the next free one. finals receives the names used.
    static bool commit(const QStringList &partials, const QStringList &names, const Source &source,
                       QStringList *finals, QString *error);

    // A batch of this process: its temporary files are left alone while it lasts.
    static quint64 beginBatch();
    static void endBatch(quint64 batch);
    // Names held by running batches of this process.
    static void reserve(quint64 batch, const QStringList &names);
    static QSet<QString> reservedNames();

    // Creates, exclusively, the temporary file an output is written under: a short name
    // in the output's folder that carries its owner (host, process, batch) and keeps
    // the output's suffix. Empty, with the reason, when it cannot be created.
    static QString createPartial(const QString &output, quint64 batch, QString *error = nullptr);
    static bool isPartialName(const QString &fileName);
    // Removes the temporary files in folder whose owner is gone; returns the count.
    static int removePartials(const QString &folder);
};
