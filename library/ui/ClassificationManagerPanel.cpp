/*
 * Builds a column with a library button, a file button and the folder tree, and turns menu choices
 * into library and import commands. A click builds a new menu, runs it below its button and drops
 * it afterwards. Both ways of opening a library meet in openDbFile, and both ways of importing
 * meet in addResourcePaths, so checks and questions sit in one place each. Signals of the Explorer
 * turn both buttons off when an import begins and on again when it ends.
 */
#include "ClassificationManagerPanel.h"

#include "ClassificationManagerView.h"
#include "CreateDbWidget.h"
#include "Explorer.h"
#include "ICommon.h"
#include "LibraryOpener.h"
#include "ResourceDropImporter.h"
#include "Setting.h"
#include "VtMessageBox.h"
#include "VtFileDialogs.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QScopedPointer>
#include <QToolButton>
#include <QVBoxLayout>

ClassificationManagerPanel::ClassificationManagerPanel(QWidget *parent) : QWidget(parent)
{
    mDbPushButton = new QToolButton(this);
    // Qt style sheets and findChild go by this string, not by the member, so the two buttons need
    // distinct names.
    mDbPushButton->setObjectName(QStringLiteral("mDbPushButton"));
    mDbPushButton->setText(tr("资源库"));
    mDbPushButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    mFilePushButton = new QToolButton(this);
    mFilePushButton->setObjectName(QStringLiteral("mFilePushButton"));
    mFilePushButton->setText(tr("文件"));
    mFilePushButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    mView = new ClassificationManagerView(this);
    auto *row = new QHBoxLayout;
    row->addWidget(mDbPushButton);
    row->addWidget(mFilePushButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row);
    // Stretch 1 gives the spare height to the tree; the button row, with stretch 0, keeps its own.
    layout->addWidget(mView, 1);
    connect(mDbPushButton, &QToolButton::clicked, this,
            &ClassificationManagerPanel::onDbPushButtonClicked);
    connect(mFilePushButton, &QToolButton::clicked, this,
            &ClassificationManagerPanel::onFilePushButtonClicked);
    // While an import runs the library stays as it is: no other library, no second import.
    auto setIdle = [this](bool idle) {
        mDbPushButton->setEnabled(idle);
        mFilePushButton->setEnabled(idle);
    };
    // The lambda holds a copy of setIdle, which is a local of the constructor; a reference would
    // dangle by the time the signal comes.
    connect(Explorer::instance(), &IExplorer::resourceAddBegin, this,
            [setIdle](qulonglong) { setIdle(false); });
    connect(Explorer::instance(), &IExplorer::resourceAddFinished, this,
            [setIdle](qulonglong) { setIdle(true); });
}

QMenu *ClassificationManagerPanel::makeDbMenu()
{
    auto *menu = new QMenu;
    menu->setObjectName(QStringLiteral("ClassificationManagerPanelMenu"));
    connect(menu->addAction(tr("新建库")), &QAction::triggered, this,
            &ClassificationManagerPanel::onActNewDb);
    menu->addSeparator();
    connect(menu->addAction(tr("打开")), &QAction::triggered, this,
            &ClassificationManagerPanel::onActOpenDb);
    menu->addSeparator();
    QMenu *recent = menu->addMenu(tr("打开最近编辑的库"));
    recent->setObjectName(QStringLiteral("ClassificationManagerPanelMenu"));
    for (const QString &path : Setting::instance()->recentlyDbPathList())
    {
        // The action's text is the path itself, and onActRecentlyOpenDb reads it back to open the
        // library; a shortened or numbered label would have to carry the path elsewhere.
        connect(recent->addAction(path), &QAction::triggered, this,
                &ClassificationManagerPanel::onActRecentlyOpenDb);
        recent->addSeparator();
    }
    return menu;
}

QMenu *ClassificationManagerPanel::makeFileMenu()
{
    auto *menu = new QMenu;
    menu->setObjectName(QStringLiteral("ClassificationManagerPanelMenu"));
    connect(menu->addAction(tr("导入媒体资源")), &QAction::triggered, this,
            &ClassificationManagerPanel::onActAddResByFilelist);
    menu->addSeparator();
    connect(menu->addAction(tr("导入文件夹")), &QAction::triggered, this,
            &ClassificationManagerPanel::onActAddResByFolder);
    return menu;
}

void ClassificationManagerPanel::onDbPushButtonClicked()
{
    // exec returns only when the menu has closed, so the menu is deleted after the chosen slot has
    // run. Building it per click also reads the list of recent libraries again.
    QScopedPointer<QMenu> menu(makeDbMenu());
    menu->exec(mDbPushButton->mapToGlobal(QPoint(0, mDbPushButton->height())));
}

void ClassificationManagerPanel::onFilePushButtonClicked()
{
    QScopedPointer<QMenu> menu(makeFileMenu());
    menu->exec(mFilePushButton->mapToGlobal(QPoint(0, mFilePushButton->height())));
}

void ClassificationManagerPanel::onActNewDb()
{
    CreateDbWidget dialog;
    dialog.exec();
}

void ClassificationManagerPanel::openDbFile(const QString &path)
{
    // An empty path ends here without a message, and so does a recent entry whose file is gone.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    if (LibraryOpener::open(path) == LibraryOpener::NoParentFolder)
        VtMessageBox::warning(this, tr("错误"), tr("打开工程错误"), QMessageBox::Ok);
}

void ClassificationManagerPanel::onActOpenDb()
{
    openDbFile(VtFileDialogs::getOpenFileName(this, QStringLiteral("library"), tr("打开其他资源库"),
                                              tr("资源库文件 (*.db)")));
}

void ClassificationManagerPanel::onActRecentlyOpenDb()
{
    // sender() is the triggered action only while a signal runs this slot; on a direct call it is
    // null and nothing opens.
    if (auto *act = qobject_cast<QAction *>(sender()))
        openDbFile(act->text());
}

void ClassificationManagerPanel::addResourcePaths(const QStringList &paths,
                                                  const QStringList &failures)
{
    ResourceDropImporter::addReplacing(paths, this, tr("询问"), tr("存在重复添加，是否覆盖所有?"),
                                       failures);
}

void ClassificationManagerPanel::onActAddResByFilelist()
{
    const QStringList paths = VtFileDialogs::getOpenFileNames(
        this, QStringLiteral("libraryResources"), tr("选择资源文件"));
    if (!paths.isEmpty())
        addResourcePaths(paths);
}

void ClassificationManagerPanel::onActAddResByFolder()
{
    QStringList paths, failures;
    // On false nothing is added; otherwise the failures met while gathering the files go along
    // with the paths.
    if (ResourceDropImporter::chooseFolderFiles(this, paths, failures))
        addResourcePaths(paths, failures);
}
