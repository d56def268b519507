/*
 * Builds a request for each dialog, gets the answer from an installed runner or a real Qt dialog,
 * and remembers the folder of that answer under the request's purpose. The public calls look up
 * the start folder first and end in run(), the one place that writes the store, so a runner's
 * answers are remembered just like a user's. An empty list means cancelled; the calls that return
 * one path turn it into an empty string.
 */
#include "VtFileDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <memory>

namespace {

VtFileDialogs::Runner &runner()
{
    static VtFileDialogs::Runner r;
    return r;
}

QString key(const QString &purpose)
{
    return QStringLiteral("FileDialogFolders/") + purpose;
}

// The main program's settings store, opened by name: a dialog needs no more of it.
std::unique_ptr<QSettings> store()
{
    // QSettings writes pending changes when it is destroyed, so a value set through this
    // short-lived object is kept.
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("MirovexV"),
                                       QStringLiteral("MirovexvAssist"));
}

// What a real dialog answers.
QStringList runDialog(const VtFileDialogs::Request &r)
{
    switch (r.kind)
    {
    case VtFileDialogs::OpenFile: {
        const QString path = QFileDialog::getOpenFileName(r.parent, r.caption, r.start, r.filter,
                                                          nullptr, r.options);
        // A cancelled dialog gives an empty path, which must become an empty list and not a list
        // holding one empty string.
        return path.isEmpty() ? QStringList() : QStringList{path};
    }
    case VtFileDialogs::OpenFiles:
        return QFileDialog::getOpenFileNames(r.parent, r.caption, r.start, r.filter, nullptr,
                                             r.options);
    case VtFileDialogs::SaveFile: {
        QFileDialog dialog(r.parent, r.caption, r.start, r.filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOptions(r.options);
        // A name typed without a suffix gets the chosen filter's first one, before
        // the dialog asks about replacing an existing file.
        dialog.setDefaultSuffix(VtFileDialogs::filterSuffix(dialog.selectedNameFilter()));
        // The suffix follows the filter: after switching from "PNG (*.png)" to "Text (*.txt)", a
        // typed "a" becomes "a.txt".
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString &filter) {
                             dialog.setDefaultSuffix(VtFileDialogs::filterSuffix(filter));
                         });
        if (dialog.exec() != QDialog::Accepted)
            return QStringList();
        const QString path = dialog.selectedFiles().value(0);
        return path.isEmpty() ? QStringList() : QStringList{path};
    }
    case VtFileDialogs::Folder: {
        const QString path =
            QFileDialog::getExistingDirectory(r.parent, r.caption, r.start, r.options);
        return path.isEmpty() ? QStringList() : QStringList{path};
    }
    }
    return QStringList();
}

} // namespace

QString VtFileDialogs::filterSuffix(const QString &nameFilter)
{
    // "Images (*.png *.bmp *.jpg)" gives "png"; "All (*)" gives nothing.
    static const QRegularExpression firstPattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    // The capture stops at the first character that is no letter or digit, so "Archive (*.tar.gz)"
    // gives "tar".
    const QRegularExpressionMatch match = firstPattern.match(nameFilter);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString VtFileDialogs::startFolder(const QString &purpose)
{
    const QString stored = store()->value(key(purpose)).toString();
    // A remembered folder that has since been deleted or unmounted fails this test, and the home
    // folder is used.
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;
    return QDir::homePath();
}

void VtFileDialogs::setRunner(Runner r)
{
    runner() = std::move(r);
}

QStringList VtFileDialogs::run(const Request &request)
{
    const QStringList chosen = runner() ? runner()(request) : runDialog(request);
    // Cancelling leaves the remembered folder as it was.
    if (!chosen.isEmpty() && !chosen.first().isEmpty())
    {
        // With several files the first one decides. A chosen folder is stored itself, because its
        // absolutePath() would be its parent: choosing the folder /a/b stores /a/b, and opening
        // /a/b/c.txt stores /a/b too.
        const QFileInfo first(chosen.first());
        const QString folder =
            request.kind == Folder ? first.absoluteFilePath() : first.absolutePath();
        store()->setValue(key(request.purpose), folder);
    }
    return chosen;
}

QString VtFileDialogs::getOpenFileName(QWidget *parent, const QString &purpose,
                                       const QString &caption, const QString &filter)
{
    // The values follow the member order of Request, so a change to that struct must be matched
    // here and in the sibling calls. value(0) gives an empty string for an empty list.
    return run({OpenFile, purpose, caption, startFolder(purpose), filter, {}, parent}).value(0);
}

QStringList VtFileDialogs::getOpenFileNames(QWidget *parent, const QString &purpose,
                                            const QString &caption, const QString &filter)
{
    return run({OpenFiles, purpose, caption, startFolder(purpose), filter, {}, parent});
}

QList<QUrl> VtFileDialogs::getOpenFileUrls(QWidget *parent, const QString &purpose,
                                           const QString &caption, const QString &filter)
{
    QList<QUrl> urls;
    for (const QString &path : getOpenFileNames(parent, purpose, caption, filter))
        urls << QUrl::fromLocalFile(path);
    return urls;
}

QString VtFileDialogs::getSaveFileName(QWidget *parent, const QString &purpose,
                                       const QString &caption, const QString &suggested,
                                       const QString &filter)
{
    QString start = startFolder(purpose);
    // Only the name of the suggestion is kept: "/tmp/x.csv" with the start folder /home/u gives
    // /home/u/x.csv. An empty suggestion, or one ending in a slash, leaves the plain folder.
    const QString name = QFileInfo(suggested).fileName();
    if (!name.isEmpty())
        start = QDir(start).filePath(name);
    return run({SaveFile, purpose, caption, start, filter, {}, parent}).value(0);
}

QString VtFileDialogs::getExistingDirectory(QWidget *parent, const QString &purpose,
                                            const QString &caption, QFileDialog::Options options)
{
    return run({Folder, purpose, caption, startFolder(purpose), QString(), options, parent})
        .value(0);
}
