/*
 * Declares the panel for a multiple selection, which keeps the selected resources as its one
 * source of truth and derives the count and chips from them. The getters hand out the child
 * widgets without giving up ownership.
 */
#pragma once

#include "IResLabelRelation.h"
#include "IResource.h"

#include <QList>
#include <QWidget>

class LabelWidget;
class LableSelectorWidget;
class QFrame;
class QLabel;
class QLineEdit;
class TolvaFlowLayout;

// The labels that all selected resources share, with adding and removing for all.
class ResourceListPropertyWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ResourceListPropertyWidget(QWidget *parent = nullptr);
    ~ResourceListPropertyWidget() override;
    // Replaces the selection and rebuilds the view at once; an empty list gives a count of 0 and
    // no labels.
    void setResources(const IResourcePtrList &resList);
    IResourcePtrList resources() const { return mResources; }

    QLabel *countLabel() const { return mCountLabel; }
    QLineEdit *addLabelEdit() const { return mAddLabelEdit; }
    QList<LabelWidget *> chips() const { return mChips; }
    QLabel *addLabelTip() const { return mAddLabelTip; }
    QFrame *labelArea() const { return mLabelArea; }
    LableSelectorWidget *selector() const { return mSelector; }

private Q_SLOTS:
    void onAddLabelEditEditFinished();
    void onResLabelRelationAdd(IResLabelRelationPtrList relationList);
    void onResLabelRelationRemove(IResLabelRelationPtrList relationList);
    void onDelButtonClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    QStringList paths() const;

    QLabel *mCountLabel = nullptr;
    QLineEdit *mAddLabelEdit = nullptr;
    TolvaFlowLayout *mFlowLayout = nullptr;
    QList<LabelWidget *> mChips;
    // Order matters to refresh: the first entry supplies the labels that the others are compared
    // with.
    IResourcePtrList mResources;
    // Passed to LabelChips::openSelector on a press in the label area; deleted by the destructor.
    LableSelectorWidget *mSelector = nullptr;
    QFrame *mLabelArea = nullptr;
    QLabel *mAddLabelTip = nullptr;
};
