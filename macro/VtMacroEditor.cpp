/*
 * Sets the macro list and the line pane side by side, both working on the same manager, whose
 * activeMacroChanged signal selects what the pane shows.
 */
#include "VtMacroEditor.h"

#include "VtMacro.h"
#include "VtMacroInfoWidget.h"
#include "VtMacroListWidget.h"
#include "VtMacroManager.h"

#include <QSplitter>
#include <QVBoxLayout>

VtMacroEditor::VtMacroEditor(VtMacroManager *manager, QWidget *parent)
    : QWidget(parent), mManager(manager), mListWidget(new VtMacroListWidget(manager, this)),
      mInfoWidget(new VtMacroInfoWidget(manager, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(mListWidget);
    splitter->addWidget(mInfoWidget);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    // Neither pane can be dragged shut, so the list and the lines both stay reachable.
    splitter->setCollapsible(0, false);
    splitter->setCollapsible(1, false);
    // The splitter uses these as proportions of the real width: 231 of 609 gives the list about 38
    // percent.
    splitter->setSizes({231, 378});
    layout->addWidget(splitter);
    connect(mManager, &VtMacroManager::activeMacroChanged, mInfoWidget,
            &VtMacroInfoWidget::setMacro, Qt::AutoConnection);
    setObjectName(QStringLiteral("VtMacroEditor"));
}

void VtMacroEditor::importFiles(QStringList paths)
{
    mListWidget->importFiles(paths);
}
