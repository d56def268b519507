/*
 * Declares the operations and notifications through which the pages work with the library. The
 * operations that change stored data take an error string, while look-ups and queries have none,
 * so an empty list from a query carries no reason with it. Changes address resources by path,
 * labels by name and folders by id, whereas the relation tables pair ids throughout. Apart from
 * dbReplace, the signals have counterparts in IGlobalSignalManager, some under a slightly
 * different name, such as resourceAdd for resourceAdded.
 */
#pragma once

#include "IFolder.h"
#include "ILabel.h"
#include "IResFolderRelation.h"
#include "IResLabelRelation.h"
#include "IResource.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>

// Pointers are all this header needs of the managers, so their headers are not pulled in. Code
// that calls a method on a returned manager has to include that manager's own header.
class IResourceManager;
class ILabelManager;
class IResLabelRelationManager;
class IFolderManager;
class IResFolderRelationManager;

// The single door of the media library: every page calls these operations and
// listens to these signals.
class IExplorer : public QObject
{
    Q_OBJECT
public:
    virtual bool createLibrary(const QString &dbPath, QString &error) = 0;
    virtual bool openLibrary(const QString &dbPath, QString &error) = 0;
    virtual bool isLibraryOpen() = 0;
    virtual IResourcePtrList addResources(const QStringList &paths, QString &error) = 0;
    virtual bool removeResources(const QStringList &paths, QString &error) = 0;
    virtual bool moveResourcesToDustbin(const QStringList &paths, QString &error) = 0;
    virtual bool restoreResourcesFromDustbin(const QStringList &paths, QString &error) = 0;
    virtual IResourcePtr resourceById(const QString &id) = 0;
    virtual IResourcePtr resourceByPath(const QString &path) = 0;
    virtual IResourcePtrList allResources() = 0;
    virtual IResourcePtrList queryResources(const IFolderPtr &folder, const QList<int> &searchTypes,
                                            const QVariant &value, int sortType) = 0;
    // A single braced value such as {3} also selects this overload, because int is a closer match
    // than a list; {3, 4} selects the one above.
    virtual IResourcePtrList queryResources(const IFolderPtr &folder, int searchType,
                                            const QVariant &value, int sortType) = 0;
    // How many resources queryResources would return, counted by the database.
    virtual quint64 countResources(const IFolderPtr &folder, const QList<int> &searchTypes,
                                   const QVariant &value) = 0;
    virtual bool addLabel(const QString &name, QString &error) = 0;
    // Works on a name, and the label table puts no uniqueness constraint on names, so one name can
    // stand for several labels.
    virtual bool removeLabelsByName(const QString &name, QString &error) = 0;
    virtual ILabelPtr labelById(const QString &id) = 0;
    virtual ILabelPtrList allLabels() = 0;
    virtual ILabelPtrList queryLabels(const QList<int> &searchTypes, const QVariant &value) = 0;
    virtual bool addLabelToResource(const QString &path, const QString &labelName,
                                    QString &error) = 0;
    virtual bool removeLabelFromResource(const QString &path, const QString &labelName,
                                         QString &error) = 0;
    virtual bool addLabelToResources(const QStringList &paths, const QString &labelName,
                                     QString &error) = 0;
    virtual bool removeLabelFromResources(const QStringList &paths, const QString &labelName,
                                          QString &error) = 0;
    virtual IFolderPtr createFolder(const QString &name, int type, QString &error) = 0;
    // Takes no error string, unlike createFolder: the folder made here is not stored, so there is
    // no database failure to report.
    virtual IFolderPtr makeFolder(const QString &name, int type) = 0;
    virtual bool removeFolder(const QString &folderId, QString &error) = 0;
    virtual IFolderPtr folderById(const QString &id) = 0;
    virtual IFolderPtrList allFolders() = 0;
    virtual IFolderPtrList queryFolders(const QList<int> &searchTypes, const QVariant &value) = 0;
    // The folder is given by id but the resources by path, while the relation table pairs two ids.
    virtual bool addResourcesToFolder(const QStringList &paths, const QString &folderId,
                                      QString &error) = 0;
    virtual bool removeResourcesFromFolder(const QStringList &paths, const QString &folderId,
                                           QString &error) = 0;
    virtual IResourceManager *resourceManager() = 0;
    virtual ILabelManager *labelManager() = 0;
    virtual IResLabelRelationManager *resLabelRelationManager() = 0;
    virtual IFolderManager *folderManager() = 0;
    virtual IResFolderRelationManager *resFolderRelationManager() = 0;

Q_SIGNALS:
    // Carries no arguments, and the hub has no signal of this kind. A listener has to fetch again
    // whatever it shows.
    void dbReplace();
    // The list is passed by value but holds shared pointers, so listeners share the same resource
    // objects and a copy of the list keeps them alive.
    void resourceAdd(IResourcePtrList resList);
    void resourceRemove(IResourcePtrList resList);
    void resourceNameChanged(IResourcePtr res, QString sName);
    void resourceAvailableChanged(IResourcePtr res, bool available);
    void resourceDeleteStateChanged(IResourcePtr res, bool b);
    void resourceToDustbin(IResourcePtrList resList);
    void resourceFromDustbin(IResourcePtrList resList);
    void labelAdd(ILabelPtrList labelList);
    void labelRemove(ILabelPtrList labelList);
    void labelNameChanged(ILabelPtr label, QString sName);
    void resLabelRelationAdd(IResLabelRelationPtrList relationList);
    void resLabelRelationRemove(IResLabelRelationPtrList relationList);
    void folderAdd(IFolderPtrList folderList);
    void folderRemove(IFolderPtrList folderList);
    void folderNameChanged(IFolderPtr folder, QString sName);
    void resFolderRelationAdd(IResFolderRelationPtrList relationList);
    void resFolderRelationRemove(IResFolderRelationPtrList relationList);
    void resSelectChanged(IResourcePtrList resList);
    void folderSelectChanged(IFolderPtrList folderList);
    void resourceAddBegin(qulonglong resCount);
    void resourceAdding(qulonglong resCount);
    void resourceAddFinished(qulonglong resCount);
};
