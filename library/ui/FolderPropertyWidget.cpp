/*
 * Shows a folder's name and resource count and writes an edited name back to the folder. The count
 * is requested from a shared counter and comes back through its signal, where a key picks out the
 * answers meant for this widget.
 */
#include "FolderPropertyWidget.h"

#include "Explorer.h"
#include "LibraryCounter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

FolderPropertyWidget::FolderPropertyWidget() : QWidget(nullptr)
{
    auto *layout = new QVBoxLayout(this);
    mNameEdit = new QLineEdit(this);
    mCountEdit = new QLineEdit(this);
    mCountEdit->setReadOnly(true);
    // The widget's address in hexadecimal tells live widgets apart: one at 0x1f40 uses
    // "property-1f40".
    mCountKey = QStringLiteral("property-%1").arg(quintptr(this), 0, 16);
    // Passing this as context ends the connection with the widget, so the shared counter cannot
    // call into a destroyed one.
    connect(LibraryCounter::instance(), &LibraryCounter::counted, this,
            [this](const QString &key, quint64 count) {
                if (key == mCountKey)
                    mCountEdit->setText(QString::number(count));
            });
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(tr("名称:"), this));
    nameRow->addWidget(mNameEdit);
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(tr("资源数量:"), this));
    countRow->addWidget(mCountEdit);
    layout->addLayout(nameRow);
    layout->addLayout(countRow);
    layout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    connect(mNameEdit, &QLineEdit::editingFinished, this,
            &FolderPropertyWidget::onNameLineediEditfinished);
}

void FolderPropertyWidget::setFolder(const IFolderPtr &folder)
{
    mFolder = folder;
    if (!mFolder)
        return;
    mNameEdit->setText(mFolder->name());
    auto *explorer = static_cast<Explorer *>(Explorer::instance());
    LibraryCounter::instance()->count(
        mCountKey, explorer->resourceStatement(mFolder, {5}, QVariant(), 0, false));
    // Only folders of type 0 accept a new name here.
    mNameEdit->setReadOnly(mFolder->type() != 0);
}

void FolderPropertyWidget::onNameLineediEditfinished()
{
    if (mFolder)
        mFolder->setName(mNameEdit->text());
}
