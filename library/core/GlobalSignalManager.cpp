/*
 * Provides the one object through which the managers send their signals, and registers the record
 * types before anyone can get hold of it.
 */
#include "GlobalSignalManager.h"

IGlobalSignalManager *GlobalSignalManager::instance()
{
    static GlobalSignalManager *hub = new GlobalSignalManager;
    return hub;
}

void GlobalSignalManager::registerMetaTypes()
{
    // Qt finds the argument types of queued connections by name, so these strings must match the
    // spelling used in the signal signatures.
    qRegisterMetaType<IResourcePtr>("IResourcePtr");
    qRegisterMetaType<IResourcePtrList>("IResourcePtrList");
    qRegisterMetaType<ILabelPtr>("ILabelPtr");
    qRegisterMetaType<ILabelPtrList>("ILabelPtrList");
    qRegisterMetaType<IFolderPtr>("IFolderPtr");
    qRegisterMetaType<IFolderPtrList>("IFolderPtrList");
    qRegisterMetaType<IResLabelRelationPtr>("IResLabelRelationPtr");
    qRegisterMetaType<IResLabelRelationPtrList>("IResLabelRelationPtrList");
    qRegisterMetaType<IResFolderRelationPtr>("IResFolderRelationPtr");
    qRegisterMetaType<IResFolderRelationPtrList>("IResFolderRelationPtrList");
}

GlobalSignalManager::GlobalSignalManager()
{
    registerMetaTypes();
}
