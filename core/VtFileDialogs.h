#pragma once

#include <QFileDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QWidget;

// Every file dialog of the program goes through here: it starts in the last
// folder the user chose for the same purpose (kept in the settings store under
// "FileDialogFolders/<purpose>"), or in the home folder; never in the program's
// working folder. Tests install a runner that answers in place of the dialog.
class VtFileDialogs
{
public:
    enum Kind
    {
        OpenFile,
        OpenFiles,
        SaveFile,
        Folder
    };
    struct Request
    {
        Kind kind = OpenFile;
        QString purpose;
        QString caption;
        QString start; // the folder, or for a save the suggested file in it
        QString filter;
        QFileDialog::Options options;
        QWidget *parent = nullptr;
    };
    // Returns what the user chose: paths, or nothing when cancelled.
    using Runner = std::function<QStringList(const Request &)>;

    static QString getOpenFileName(QWidget *parent, const QString &purpose, const QString &caption,
                                   const QString &filter = QString());
    static QStringList getOpenFileNames(QWidget *parent, const QString &purpose,
                                        const QString &caption, const QString &filter = QString());
    static QList<QUrl> getOpenFileUrls(QWidget *parent, const QString &purpose,
                                       const QString &caption, const QString &filter = QString());
    // `suggested` is a file name (or a path, whose name alone is kept).
    static QString getSaveFileName(QWidget *parent, const QString &purpose, const QString &caption,
                                   const QString &suggested = QString(),
                                   const QString &filter = QString());
    static QString getExistingDirectory(QWidget *parent, const QString &purpose,
                                        const QString &caption,
                                        QFileDialog::Options options = QFileDialog::ShowDirsOnly);

    // The first suffix a name filter names, or nothing.
    static QString filterSuffix(const QString &nameFilter);

    // The folder a dialog for this purpose starts in.
    static QString startFolder(const QString &purpose);

    // An empty runner restores the real dialogs.
    static void setRunner(Runner runner);

private:
    static QStringList run(const Request &request);
};
