/*
 * Draws one folder row with icon, editable name and resource count. setFolder and refresh write
 * name and icon at once but only request the count, which arrives later through a signal of
 * LibraryCounter. An edited name goes back into the folder object.
 */
#include "ClassificationWidgetFolder.h"

#include "EditLabel.h"
#include "Explorer.h"
#include "LibraryCounter.h"
#include "WidgetStyle.h"

#include <QHBoxLayout>
#include <QLabel>

ClassificationWidgetFolder::ClassificationWidgetFolder(QWidget *parent) : QFrame(parent)
{
    mIconLabel = new QLabel(this);
    mIconLabel->setObjectName(QStringLiteral("folderIconLabel"));
    mNameLabel = new EditLabel(this);
    mCountLabel = new QLabel(this);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(mIconLabel);
    layout->addWidget(mNameLabel);
    layout->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(mCountLabel);
    connect(mNameLabel, &EditLabel::customTextChanged, this,
            &ClassificationWidgetFolder::onTextLabelChanged);
    // The count comes from a COUNT on the counter's thread.
    mCountKey = QStringLiteral("folder-%1").arg(quintptr(this), 0, 16);
    // Every row hears every count, so the key picks its own: a row at address 0x5a10 asks with and
    // answers to folder-5a10. A count of 0 shows as an empty label.
    connect(LibraryCounter::instance(), &LibraryCounter::counted, this,
            [this](const QString &key, quint64 count) {
                if (key == mCountKey)
                    mCountLabel->setText(count == 0 ? QString() : QString::number(count));
            });
}

void ClassificationWidgetFolder::setFolder(const IFolderPtr &folder)
{
    mFolder = folder;
    refresh();
}

void ClassificationWidgetFolder::refresh()
{
    if (!mFolder)
        return;
    mNameLabel->setText(mFolder->name());
    mNameLabel->setToolTip(mFolder->name());
    auto *explorer = static_cast<Explorer *>(Explorer::instance());
    // Until the answer comes the label keeps its earlier text.
    LibraryCounter::instance()->count(
        mCountKey, explorer->resourceStatement(mFolder, {5}, QVariant(), 0, false));
    static const char *const kIcons[] = {"common", "all", "unclassified", "trash"};
    const int type = mFolder->type();
    // The type is the index into kIcons, so 3 gives trash; a type outside 0 to 3 keeps the icon
    // the row had.
    if (type >= 0 && type <= 3)
        mIconLabel->setProperty("iconType", QString::fromLatin1(kIcons[type]));
    WidgetStyle::repolish(mIconLabel);
}

void ClassificationWidgetFolder::onTextLabelChanged(QString sText)
{
    if (mFolder)
        mFolder->setName(sText);
}
