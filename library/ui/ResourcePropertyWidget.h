/*
 * Declares the panel for a single resource, which may be null when there is none to show. The
 * shared pointer is the state that all slots work on, while the child widgets only mirror it and
 * are reachable through getters.
 */
#pragma once

#include "IResLabelRelation.h"
#include "IResource.h"

#include <QList>
#include <QMetaObject>
#include <QWidget>

class LabelWidget;
class LableSelectorWidget;
class QFrame;
class QLabel;
class QLineEdit;
class QTextEdit;
class TolvaFlowLayout;

// Name, labels and file facts of one resource.
class ResourcePropertyWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ResourcePropertyWidget(QWidget *parent = nullptr);
    ~ResourcePropertyWidget() override;
    // Null is allowed: the name is emptied and no labels are listed.
    void setResource(const IResourcePtr &res);
    // Null while no resource is set, so callers must check it.
    IResourcePtr resource() const { return mResource; }

    // File size in mebibytes as the view shows it ("1.5 M").
    static QString sizeText(qint64 bytes);

    QLineEdit *nameEdit() const { return mNameEdit; }
    QLineEdit *addLabelEdit() const { return mAddLabelEdit; }
    QList<LabelWidget *> chips() const { return mChips; }
    QLabel *addLabelTip() const { return mAddLabelTip; }
    QFrame *labelArea() const { return mLabelArea; }
    LableSelectorWidget *selector() const { return mSelector; }
    QLabel *resolutionLabel() const { return mResolutionLabel; }
    QLabel *sizeLabel() const { return mSizeLabel; }
    QLabel *typeLabel() const { return mTypeLabel; }
    QLabel *dateLabel() const { return mDateLabel; }
    QTextEdit *pathView() const { return mPathView; }

private Q_SLOTS:
    void onNameLineEditEditFinished();
    void onAddLabelEditEditFinished();
    void onResLabelRelationAdd(IResLabelRelationPtrList relationList);
    void onResLabelRelationRemove(IResLabelRelationPtrList relationList);
    void onDelButtonClicked();
    // Takes over the passed resource if its id matches the one shown; the second argument is not
    // used.
    void onResNameChanged(IResourcePtr res, QString sName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();
    // Ends the connections held in mConnections; harmless to call when there are none.
    void disconnectLibrary();

    QLineEdit *mNameEdit = nullptr;
    QLineEdit *mAddLabelEdit = nullptr;
    TolvaFlowLayout *mFlowLayout = nullptr;
    // The chips for the current labels, cleared and filled again on each refresh.
    QList<LabelWidget *> mChips;
    QLabel *mAddLabelTip = nullptr;
    QFrame *mLabelArea = nullptr;
    // The slots that edit or remove check this for null before they use it.
    IResourcePtr mResource;
    // Handed to LabelChips::openSelector on a press in the label area and deleted by the
    // destructor.
    LableSelectorWidget *mSelector = nullptr;
    QFrame *mInfoFrame = nullptr;
    QLabel *mResolutionLabel = nullptr;
    QLabel *mSizeLabel = nullptr;
    QLabel *mTypeLabel = nullptr;
    QLabel *mDateLabel = nullptr;
    QTextEdit *mPathView = nullptr;
    // Library connections that last from showEvent to hideEvent; the handles are needed to end
    // them one by one.
    QList<QMetaObject::Connection> mConnections;
};
