/*
 * A hub made of signals alone: code that changes something emits here, and listeners connect here
 * without knowing the sender. Label and LabelManager reach it through
 * GlobalSignalManager::instance() and emit only after the database call has succeeded. With a
 * direct connection a listener runs before the emitting call returns, so it already sees the
 * changed table while, for example, addLabel is still in progress.
 */
#pragma once

#include "IFolder.h"
#include "ILabel.h"
#include "IResFolderRelation.h"
#include "IResLabelRelation.h"
#include "IResource.h"

#include <QObject>

// Every change of the library's tables and selections is announced here once.
class IGlobalSignalManager : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void resourceAdded(IResourcePtrList resList);
    void resourceRemoved(IResourcePtrList resList);
    void resourceNameChanged(IResourcePtr res, QString sName);
    void resourceAvailableChanged(IResourcePtr res, bool available);
    void resourceDeleteStateChanged(IResourcePtr res, bool b);
    void resourceToDustbin(IResourcePtrList resList);
    void resourceFromDustbin(IResourcePtrList resList);
    void labelAdded(ILabelPtrList labelList);
    void labelRemoved(ILabelPtrList labelList);
    // The label sent by Label::setName is a copy carrying the same id, so match it by id and not
    // by pointer.
    void labelNameChanged(ILabelPtr label, QString sName);
    void resLabelRelationAdded(IResLabelRelationPtrList relationList);
    void resLabelRelationRemoved(IResLabelRelationPtrList relationList);
    void folderAdded(IFolderPtrList folderList);
    void folderRemoved(IFolderPtrList folderList);
    void folderNameChanged(IFolderPtr folder, QString sName);
    void resFolderRelationAdded(IResFolderRelationPtrList relationList);
    void resFolderRelationRemoved(IResFolderRelationPtrList relationList);
    void resSelectChanged(IResourcePtrList resList);
    void folderSelectChanged(IFolderPtrList folderList);
    void resourceAddBegin(qulonglong resCount);
    void resourceAdding(qulonglong resCount);
    void resourceAddFinished(qulonglong resCount);
};
