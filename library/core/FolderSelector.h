/*
 * Declares the folder selection, reachable only through instance() because the constructor is
 * private; selectedFolders hands out a copy of the list.
 */
#pragma once

#include "IFolderSelector.h"

class FolderSelector : public IFolderSelector
{
public:
    static IFolderSelector *instance();

    void setSelectedFolders(const IFolderPtrList &list) override;
    void selectFolder(const IFolderPtr &item) override;
    void deselectFolder(const IFolderPtr &item) override;
    IFolderPtrList selectedFolders() const override { return mSelected; }

private:
    FolderSelector() = default;
    void announce();

    IFolderPtrList mSelected;
};
