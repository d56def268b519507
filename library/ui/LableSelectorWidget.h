#pragma once

#include "IResLabelRelation.h"
#include "IResource.h"

#include <QFrame>
#include <QMap>
#include <QMetaObject>

class LabelCheckWidget;
class QLineEdit;
class QPushButton;
class TolvaFlowLayout;

// Window in which the labels of some resources are chosen, searched and created.
class LableSelectorWidget : public QFrame
{
    Q_OBJECT
public:
    explicit LableSelectorWidget(QWidget *parent = nullptr);
    void setResources(const IResourcePtrList &resList);
    IResourcePtrList resources() const { return mResources; }

    QLineEdit *searchLineEdit() const { return mSearchLineEdit; }
    QMap<QString, LabelCheckWidget *> chips() const { return mChips; }
    QPushButton *createButton() const { return mCreateButton; }
    TolvaFlowLayout *flowLayout() const { return mFlowLayout; }

private Q_SLOTS:
    void onLabelAddButtonClicked();
    void onCreateAndSearchLabelLineEditTextChanged(const QString &sText);
    void onLabelCheckWidgetMousePressSignal();
    void onResLabelRelationAdd(IResLabelRelationPtrList relationList);
    void onResLabelRelationRemove(IResLabelRelationPtrList relationList);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void refreshLabels();
    QStringList resourcePaths() const;

    QLineEdit *mSearchLineEdit = nullptr;
    QFrame *mLabelArea = nullptr;
    TolvaFlowLayout *mFlowLayout = nullptr;
    QMap<QString, LabelCheckWidget *> mChips;
    QPushButton *mCreateButton = nullptr;
    IResourcePtrList mResources;
    QMetaObject::Connection mAddConnection;
    QMetaObject::Connection mRemoveConnection;
};
