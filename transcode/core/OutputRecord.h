#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The record kept beside the outputs of a folder: which source (path and size) each
// output was made from, so that a file of another source with the same base name is
// never taken for done and never overwritten. Also the rule for the temporary names
// outputs are written under until they are complete.
class OutputRecord
{
public:
    static QString recordPath(const QString &folder);

    // True when output exists, is not empty, and the record names source as its
    // source with the sizes it had when the output was made.
    static bool isMadeFrom(const QString &output, const QString &source);
    // Notes that the outputs were made from source. written names the files whose sizes
    // are noted, one per output (the temporary files before their rename); empty: the
    // outputs themselves.
    static bool add(const QStringList &outputs, const QString &source,
                    const QStringList &written = {});

    // names with the counter n before each suffix: "clip.mov" becomes "clip (2).mov";
    // 1 leaves them unchanged.
    static QStringList withCounter(const QStringList &names, int n);
    // The first set of names (counter 1, 2, ...) in which every name is made from
    // source, or free on disk and not claimed by another file of the batch.
    static QStringList uniqueNames(const QStringList &names, const QString &source,
                                   const QSet<QString> &claimed = {});

    // The temporary name an output is written under, in the same folder and with the
    // same suffix: "dir/.clip.partial.mov".
    static QString partialName(const QString &output);
    static bool isPartialName(const QString &fileName);
    // Removes what earlier runs left under temporary names in folder; returns the count.
    static int removePartials(const QString &folder);
};
