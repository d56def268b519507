#pragma once

#include "IFolder.h"

#include <QWidget>

class QLineEdit;

// Name and resource count of the selected folder; stored folders can be renamed.
class FolderPropertyWidget : public QWidget
{
    Q_OBJECT
public:
    FolderPropertyWidget();
    void setFolder(const IFolderPtr &folder);
    IFolderPtr folder() const { return mFolder; }
    QLineEdit *nameEdit() const { return mNameEdit; }
    QLineEdit *countEdit() const { return mCountEdit; }

public Q_SLOTS:
    void onNameLineediEditfinished();

private:
    QLineEdit *mNameEdit = nullptr;
    QLineEdit *mCountEdit = nullptr;
    IFolderPtr mFolder;
    QString mCountKey;
};
