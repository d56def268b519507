/*
 * Pairs one folder, held through a shared pointer, with the three labels that present it in a
 * framed row. The labels are handed out through accessors, so an owner can style them or listen to
 * them without this class forwarding anything.
 */
#pragma once

#include "IFolder.h"

#include <QFrame>

class EditLabel;
class QLabel;

// The widget of one folder entry: icon, name (editable in place) and count.
class ClassificationWidgetFolder : public QFrame
{
    Q_OBJECT
public:
    explicit ClassificationWidgetFolder(QWidget *parent = nullptr);
    void setFolder(const IFolderPtr &folder);
    IFolderPtr folder() const { return mFolder; }
    QLabel *iconLabel() const { return mIconLabel; }
    EditLabel *nameLabel() const { return mNameLabel; }
    QLabel *countLabel() const { return mCountLabel; }

public Q_SLOTS:
    void onTextLabelChanged(QString sText);

private:
    void refresh();

    QLabel *mIconLabel = nullptr;
    EditLabel *mNameLabel = nullptr;
    QLabel *mCountLabel = nullptr;
    IFolderPtr mFolder;
    QString mCountKey;
};
