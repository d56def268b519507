/*
 * Declares the shared selection object; the private constructor leaves instance() as the way to
 * reach it, so its users see one list.
 */
#pragma once

#include "IResourceSelector.h"

class ResourceSelector : public IResourceSelector
{
public:
    static IResourceSelector *instance();

    void setSelectedResources(const IResourcePtrList &list) override;
    void selectResource(const IResourcePtr &item) override;
    void deselectResource(const IResourcePtr &item) override;

private:
    ResourceSelector() = default;
    void announce();

    IResourcePtrList mSelected;
};
