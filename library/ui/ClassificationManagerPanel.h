#pragma once

#include <QStringList>
#include <QWidget>

class ClassificationManagerView;
class QMenu;
class QToolButton;

// Left column of the library window: library and import menus over the folder tree.
class ClassificationManagerPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ClassificationManagerPanel(QWidget *parent = nullptr);

    // The menus the buttons show; the caller owns them.
    QMenu *makeDbMenu();
    QMenu *makeFileMenu();
    // Opens a library file as the open commands do; warns when it cannot be placed.
    void openDbFile(const QString &path);
    // Adds the paths, asking once whether files already present are replaced.
    void addResourcePaths(const QStringList &paths, const QStringList &failures = {});

    QToolButton *dbButton() const { return mDbPushButton; }
    QToolButton *fileButton() const { return mFilePushButton; }
    ClassificationManagerView *view() const { return mView; }

private Q_SLOTS:
    void onDbPushButtonClicked();
    void onFilePushButtonClicked();
    void onActNewDb();
    void onActOpenDb();
    void onActRecentlyOpenDb();
    void onActAddResByFilelist();
    void onActAddResByFolder();

private:
    QToolButton *mDbPushButton = nullptr;
    QToolButton *mFilePushButton = nullptr;
    ClassificationManagerView *mView = nullptr;
};
