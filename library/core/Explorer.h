#pragma once

#include "IExplorer.h"
#include "ResFolderRelationManager.h"
#include "ResLabelRelationManager.h"
#include "ResourceManager.h"
#include "ResourceSearchProcess.h"

#include <QMap>
#include <QSqlDatabase>

#include <functional>

class LabelSearchProcess;
class FolderSearchProcess;
class ResourceSortProcess;

class Explorer : public IExplorer
{
    Q_OBJECT
public:
    static IExplorer *instance();

    bool createLibrary(const QString &dbPath, QString &error) override;
    bool openLibrary(const QString &dbPath, QString &error) override;
    bool isLibraryOpen() override;
    // Opened for reading only (read-only media or folder): every change is refused.
    bool isReadOnly() const;
    // Ends the background pass and closes the file (at program end).
    void closeLibrary();
    IResourcePtrList addResources(const QStringList &paths, QString &error) override;
    bool removeResources(const QStringList &paths, QString &error) override;
    bool moveResourcesToDustbin(const QStringList &paths, QString &error) override;
    bool restoreResourcesFromDustbin(const QStringList &paths, QString &error) override;
    IResourcePtr resourceById(const QString &id) override;
    IResourcePtr resourceByPath(const QString &path) override;
    IResourcePtrList allResources() override;
    IResourcePtrList queryResources(const IFolderPtr &folder, const QList<int> &searchTypes,
                                    const QVariant &value, int sortType) override;
    IResourcePtrList queryResources(const IFolderPtr &folder, int searchType, const QVariant &value,
                                    int sortType) override;
    quint64 countResources(const IFolderPtr &folder, const QList<int> &searchTypes,
                           const QVariant &value) override;
    // The one statement queryResources runs, for callers that run it elsewhere (a worker
    // thread's connection, a benchmark); limit > 0 gives only the first rows.
    ResourceSearchProcess::Statement resourceStatement(const IFolderPtr &folder,
                                                       const QList<int> &searchTypes,
                                                       const QVariant &value, int sortType,
                                                       bool merged, int limit = 0);
    bool addLabel(const QString &name, QString &error) override;
    bool removeLabelsByName(const QString &name, QString &error) override;
    ILabelPtr labelById(const QString &id) override;
    ILabelPtrList allLabels() override;
    ILabelPtrList queryLabels(const QList<int> &searchTypes, const QVariant &value) override;
    bool addLabelToResource(const QString &path, const QString &labelName, QString &error) override;
    bool removeLabelFromResource(const QString &path, const QString &labelName,
                                 QString &error) override;
    bool addLabelToResources(const QStringList &paths, const QString &labelName,
                             QString &error) override;
    bool removeLabelFromResources(const QStringList &paths, const QString &labelName,
                                  QString &error) override;
    IFolderPtr createFolder(const QString &name, int type, QString &error) override;
    IFolderPtr makeFolder(const QString &name, int type) override;
    bool removeFolder(const QString &folderId, QString &error) override;
    IFolderPtr folderById(const QString &id) override;
    IFolderPtrList allFolders() override;
    IFolderPtrList queryFolders(const QList<int> &searchTypes, const QVariant &value) override;
    bool addResourcesToFolder(const QStringList &paths, const QString &folderId,
                              QString &error) override;
    bool removeResourcesFromFolder(const QStringList &paths, const QString &folderId,
                                   QString &error) override;
    IResourceManager *resourceManager() override { return mResourceManager; }
    ILabelManager *labelManager() override { return mLabelManager; }
    IResLabelRelationManager *resLabelRelationManager() override
    {
        return mResLabelRelationManager;
    }
    IFolderManager *folderManager() override { return mFolderManager; }
    IResFolderRelationManager *resFolderRelationManager() override
    {
        return mResFolderRelationManager;
    }

private Q_SLOTS:
    void onResourceAdd(IResourcePtrList resList);
    void onResourceRemove(IResourcePtrList resList);
    void onResourceNameChanged(IResourcePtr res, QString sName);
    void onResourceAvailableChanged(IResourcePtr res, bool available);
    void onResourceDeleteStateChanged(IResourcePtr res, bool b);
    void onResourceToDustbin(IResourcePtrList resList);
    void onResourceFromDustbin(IResourcePtrList resList);
    void onLabelAdd(ILabelPtrList labelList);
    void onLabelRemove(ILabelPtrList labelList);
    void onLabelNameChanged(ILabelPtr label, QString sName);
    void onResLabelRelationAdd(IResLabelRelationPtrList relationList);
    void onResLabelRelationRemove(IResLabelRelationPtrList relationList);
    void onFolderAdd(IFolderPtrList folderList);
    void onFolderRemove(IFolderPtrList folderList);
    void onFolderNameChanged(IFolderPtr folder, QString sName);
    void onResFolderRelationAdd(IResFolderRelationPtrList relationList);
    void onResFolderRelationRemove(IResFolderRelationPtrList relationList);
    void onResSelectChanged(IResourcePtrList resList);
    void onFolderSelectChanged(IFolderPtrList folderList);

private:
    Explorer();
    static bool writable(const QString &dbPath);
    bool openDatabase(const QString &path);
    // Stored sizes brought to the files' before a sort by size.
    bool refreshSizesFor(int sortType);
    bool replaceLibrary(const QString &dbPath, bool create, QString &error);
    static QString orderClause(int sortType, bool merged);
    // The rows sorted (name keys joined when sorting by name), the first limit of them.
    static QString sorted(const QString &rows, int sortType, bool merged, int limit);
    static IResourcePtrList runResourceStatement(const ResourceSearchProcess::Statement &statement);
    // Runs a change of several rows as one transaction; a failed cascade fails it.
    bool change(const std::function<bool(QString &)> &work, QString &error);
    bool busy(QString &error) const;
    // Relates one resource to the labels; each new relation is announced twice.
    bool relateLabel(const QString &resId, const ILabelPtrList &labels, QString &dbError);
    // The stored resources of the paths, in order; allFound false when one has none.
    IResourcePtrList resourcesOfPaths(const QStringList &paths, bool &allFound);
    QStringList labelRelationIds(const QString &resId, const QString &labelName);
    // Sends a facade signal now, or after the open transaction has committed.
    void announce(const std::function<void()> &signal);

    bool mImporting = false;
    bool mReadOnly = false;
    QString mPath; // the open file (the connection may name it as an URI)
    static bool sNameKeys;
    QString mCascadeError;

    ResourceManager *mResourceManager = nullptr;
    ILabelManager *mLabelManager = nullptr;
    ResLabelRelationManager *mResLabelRelationManager = nullptr;
    IFolderManager *mFolderManager = nullptr;
    ResFolderRelationManager *mResFolderRelationManager = nullptr;
    QSqlDatabase mDatabase;
    QMap<int, ResourceSearchProcess *> mResourceSearch;
    QMap<int, LabelSearchProcess *> mLabelSearch;
    QMap<int, FolderSearchProcess *> mFolderSearch;
    QMap<int, ResourceSortProcess *> mResourceSort;
    // The library settings as they were when the open library was opened.
    struct OpenSettings
    {
        QString dbPath;
        QString folder;
        QString thumbnails;
    } mOpenSettings;
};
