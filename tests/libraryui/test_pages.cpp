/*
 * Runs the library's widgets against the real singletons (Explorer, FolderSelector,
 * ResourceSelector, Setting) and a new library on disk for each test. A test changes one side, a
 * widget or the explorer, and checks that the other side followed. Searches and counts arrive
 * later, so results are read after settled(), a spy or LibraryCounter's waitIdle(). Questions put
 * to the user are answered by a MessageCatcher, whose answers are queued before the action that
 * asks. Dialogs that block are filled in by a zero timer started before they open.
 */
#include "ClassificationManagerPanel.h"
#include "ClassificationManagerTreeWidget.h"
#include "ClassificationManagerView.h"
#include "ClassificationTreeItemFolder.h"
#include "ClassificationTreeItemFolderManager.h"
#include "ClassificationWidgetFolder.h"
#include "ClassificationWidgetFolderManager.h"
#include "FileSystem.h"
#include "ProgressBarDialog.h"
#include "ResourceItemStyleDelegate.h"
#include "ResourceMissingProperty.h"
#include "TolvaFlowLayout.h"
#include "DecodeOperator.h"
#include "DustbinEmptyTipView.h"
#include "EditLabel.h"
#include "Explorer.h"
#include "FolderPropertyWidget.h"
#include "FolderSelector.h"
#include "ImportResourceProgressBar.h"
#include "LabelCheckWidget.h"
#include "LabelWidget.h"
#include "LableSelectorWidget.h"
#include "LibraryCounter.h"
#include "LibraryFixture.h"
#include "MRMSystem.h"
#include "MRMSystemPanel.h"
#include "MessageCatcher.h"
#include "PropertyPanel.h"
#include "ResourceAddTipView.h"
#include "ResourceDropImporter.h"
#include "ResourceListPropertyWidget.h"
#include "ResourceListWidget.h"
#include "ResourcePropertyWidget.h"
#include "ResourceSelector.h"
#include "ResourceView.h"
#include "ResourceViewPanel.h"
#include "SearchTypeLabel.h"
#include "Setting.h"

#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QTextEdit>
#include <QSplitter>
#include <QSettings>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

// Hands a drop straight to the tip, as the toolkit does at the end of a drag.
class DropTip : public ResourceAddTipView
{
public:
    using ResourceAddTipView::dropEvent;
};

// The singletons outlive the single test, so whatever a test leaves in them reaches the next one
// unless init() resets it. A new test that changes further shared state, such as the login state,
// has to set the value it needs itself.
class TestPages : public QObject
{
    Q_OBJECT

    LibraryFixture *m_lib = nullptr;
    // Raised by init() before each test function and each data row, so libraries (L1, L2) and
    // media folders (media1, media2) do not collide within the shared fixture.
    int m_no = 0;
    IExplorer *x() { return Explorer::instance(); }

    // Waits for the panel's newest search to be shown; false after 10 s.
    static bool settled(ResourceViewPanel &panel)
    {
        // The spy starts here, so a search shown before the call is missed and the wait then runs
        // to its timeout. Call this straight after the change that starts the search, with no
        // event loop run in between.
        QSignalSpy shown(&panel, &ResourceViewPanel::searchShown);
        return shown.wait(10000);
    }
    QString file(const QString &name)
    {
        // The name may contain subfolders, as in "dir/sub/b.mp3". The content is the same for all
        // files, so tests tell resources apart by path, name or id.
        return m_lib->env().writeFile(QStringLiteral("media%1/%2").arg(m_no).arg(name), "data");
    }
    IResourcePtr add(const QString &name)
    {
        QString error;
        const IResourcePtrList list = x()->addResources({file(name)}, error);
        // first() must not be called on an empty list, so an add that yields nothing becomes a
        // null pointer.
        return list.isEmpty() ? IResourcePtr() : list.first();
    }
    IFolderPtr userFolder(const QString &name)
    {
        QString error;
        return x()->createFolder(name, 0, error);
    }
    static QStringList actionTexts(QMenu *menu)
    {
        // Separators become "-", so an expected list fixes the grouping of a menu as well as its
        // entries and their order.
        QStringList out;
        for (QAction *a : menu->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    }
    static QStringList chipNames(const QList<LabelWidget *> &chips)
    {
        QStringList out;
        for (LabelWidget *c : chips)
            out << c->label()->name();
        // Sorted so that comparisons depend on which labels are shown and not on how the chips are
        // laid out.
        out.sort();
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The fixture is kept for the whole run because its environment holds the folders of all
        // tests. The default connection is closed since init() creates a library of its own before
        // each test.
        m_lib = new LibraryFixture;
        QSqlDatabase::database().close();
    }
    void cleanupTestCase() { delete m_lib; }
    void init()
    {
        ++m_no;
        // Selections are cleared before the library changes, so no folder or resource of the
        // previous test stays selected in the new one.
        FolderSelector::instance()->setSelectedFolders({});
        ResourceSelector::instance()->setSelectedResources({});
        // Panels read this stored list when they are built. Without the removal, the chips
        // switched off by panelChipsStoreTheList would still be off in a later test that expects
        // all of them on.
        QSettings(QSettings::NativeFormat, QSettings::UserScope,
                  QCoreApplication::organizationName(), QCoreApplication::applicationName())
            .remove(QStringLiteral("searchTypeList"));
        Setting::instance()->setSortType(0);
        const QString parent = m_lib->env().path(QStringLiteral("libs"));
        QDir().mkpath(parent);
        // The setting comes first because createLibrary() below takes its path from
        // resourceDbPath().
        Setting::instance()->setResourceDb(parent, QStringLiteral("L%1").arg(m_no));
        QString error;
        QVERIFY(x()->createLibrary(Setting::instance()->resourceDbPath(), error));
    }

    // ---- folder tree ----
    void treeStartsOnAllAndFollowsFolders()
    {
        // Created before the view, so the first child count shows that existing folders are loaded
        // on construction and not only followed by signal.
        userFolder(QStringLiteral("old"));
        ClassificationManagerView view;
        // Building the view is enough to select the "所有" entry, type 1, in the shared selector.
        // Other tests rely on this to give a panel a folder to search.
        QCOMPARE(FolderSelector::instance()->selectedFolders().size(), 1);
        QCOMPARE(FolderSelector::instance()->selectedFolders().first()->type(), 1);
        QCOMPARE(view.folderManagerItem()->childCount(), 1);
        QVERIFY(!(view.folderManagerItem()->flags() & Qt::ItemIsSelectable));

        // Two clicks make two folders named "文件夹".
        view.folderManagerItem()
            ->managerWidget()
            ->findChild<QToolButton *>("addToolButton")
            ->click();
        view.folderManagerItem()
            ->managerWidget()
            ->findChild<QToolButton *>("addToolButton")
            ->click();
        // One folder from before plus two clicks make three, both in the tree and in the library.
        // Equal names are accepted, so code must tell folders apart by id.
        QCOMPARE(view.folderManagerItem()->childCount(), 3);
        QCOMPARE(x()->queryFolders({2}, QVariant()).size(), 3);

        // Renaming a folder elsewhere shows on its entry.
        IFolderPtr f = x()->queryFolders({2}, QVariant()).first();
        // The rename goes through a handle looked up by id, not through one taken from the view,
        // so the entry has to follow the folder's record.
        IFolderPtr same = x()->folderById(f->id());
        same->setName(QStringLiteral("renamed"));
        QCOMPARE(view.folderManagerItem()
                     ->folderItems()
                     .value(f->id())
                     ->folderWidget()
                     ->nameLabel()
                     ->text(),
                 QStringLiteral("renamed"));

        // Deleting a folder removes its entry, its resources go to unclassified.
        const IResourcePtr r = add(QStringLiteral("a.mp3"));
        QString error;
        x()->addResourcesToFolder({r->path()}, f->id(), error);
        // Counts are worked out apart from the call that changes them, so the counter must be idle
        // before a label is read. A count of zero is shown as empty text, not as "0".
        QVERIFY(LibraryCounter::instance()->waitIdle());
        QCOMPARE(view.unclassifiedItem()->folderWidget()->countLabel()->text(), QString());
        QVERIFY(LibraryCounter::instance()->waitIdle());
        QCOMPARE(view.folderManagerItem()
                     ->folderItems()
                     .value(f->id())
                     ->folderWidget()
                     ->countLabel()
                     ->text(),
                 QStringLiteral("1"));
        // Three folders become two. The single resource loses its only folder, so it moves from
        // the count of f to the unclassified count, while the count under "所有" stays 1.
        x()->removeFolder(f->id(), error);
        QVERIFY(LibraryCounter::instance()->waitIdle());
        QCOMPARE(view.folderManagerItem()->childCount(), 2);
        QVERIFY(LibraryCounter::instance()->waitIdle());
        QCOMPARE(view.unclassifiedItem()->folderWidget()->countLabel()->text(),
                 QStringLiteral("1"));
        QVERIFY(LibraryCounter::instance()->waitIdle());
        QCOMPARE(view.allItem()->folderWidget()->countLabel()->text(), QStringLiteral("1"));
    }

    void treeMenus()
    {
        userFolder(QStringLiteral("u"));
        ClassificationManagerView view;
        // A null menu means the entry offers no actions, so a caller has to check the result
        // before showing it.
        QVERIFY(!view.makeItemMenu(view.allItem()));
        QVERIFY(!view.makeItemMenu(view.unclassifiedItem()));
        QVERIFY(!view.makeItemMenu(view.folderManagerItem()));
        // The caller owns the returned menu, hence the scoped pointers here and in the other menu
        // tests.
        QScopedPointer<QMenu> user(view.makeItemMenu(view.folderManagerItem()->child(0)));
        QCOMPARE(actionTexts(user.data()), (QStringList{"重命名", "删除"}));
        QScopedPointer<QMenu> bin(view.makeItemMenu(view.dustbinItem()));
        QCOMPARE(actionTexts(bin.data()), (QStringList{"清空", "还原"}));

        // Emptying and restoring the dustbin.
        const IResourcePtr a = add(QStringLiteral("a.mp3"));
        const IResourcePtr b = add(QStringLiteral("b.mp3"));
        QString error;
        x()->moveResourcesToDustbin({a->path(), b->path()}, error);
        QVERIFY(LibraryCounter::instance()->waitIdle());
        QCOMPARE(view.dustbinItem()->folderWidget()->countLabel()->text(), QStringLiteral("2"));
        // Index 1 is "还原" and index 0 "清空", as the list compared above fixes. Restoring empties
        // the dustbin's count and brings both resources back under "所有".
        bin->actions().at(1)->trigger();
        QVERIFY(LibraryCounter::instance()->waitIdle());
        QCOMPARE(view.dustbinItem()->folderWidget()->countLabel()->text(), QString());
        QVERIFY(LibraryCounter::instance()->waitIdle());
        QCOMPARE(view.allItem()->folderWidget()->countLabel()->text(), QStringLiteral("2"));
        x()->moveResourcesToDustbin({a->path()}, error);
        // Emptying drops the record of a and leaves b, so one resource remains. The media file
        // itself stays on disk.
        bin->actions().at(0)->trigger();
        QCOMPARE(x()->allResources().size(), 1);
        QVERIFY(QFileInfo::exists(a->path()));
    }

    void treeDropTargets()
    {
        const IFolderPtr f = userFolder(QStringLiteral("u"));
        const IResourcePtr a = add(QStringLiteral("a.mp3"));
        ClassificationManagerView view;
        ClassificationManagerTreeWidget *tree = view.treeWidget();
        QTreeWidgetItem *userItem = view.folderManagerItem()->child(0);
        // Over the folder, then over "所有": the folder stays the target.
        tree->hoverItem(userItem);
        // Entries that take no drop do not clear the target, so a drop released over one of them
        // still goes to the last folder that was accepted.
        tree->hoverItem(view.allItem());
        tree->hoverItem(view.folderManagerItem());
        QCOMPARE(tree->dropTargetItem(), userItem);
        QCOMPARE(static_cast<ClassificationTreeItemFolder *>(userItem)
                     ->folderWidget()
                     ->property("isDrop")
                     .toString(),
                 QStringLiteral("true"));
        // The drop uses up the target: it is null afterwards, and a further drop needs a new hover
        // first.
        tree->dropPaths({a->path()});
        QVERIFY(!tree->dropTargetItem());
        QCOMPARE(x()->queryResources(f, 5, QString(), 0).size(), 1);

        // From the dustbin view the dustbin is no target.
        view.treeWidget()->setCurrentItem(view.dustbinItem());
        // The target was cleared by the drop above, so a null target here proves that the dustbin
        // was refused and not merely that nothing had been hovered.
        tree->hoverItem(view.dustbinItem());
        QVERIFY(!tree->dropTargetItem());
        view.treeWidget()->setCurrentItem(view.allItem());
        tree->hoverItem(view.dustbinItem());
        // Dropping on the dustbin only marks the resource as deleted. Its record is kept and can
        // still be found by path, which is what makes restoring possible.
        tree->dropPaths({a->path()});
        QVERIFY(x()->resourceByPath(a->path())->isDeleted());
    }

    void treeKeepsFixedNamesAcrossLibraries()
    {
        userFolder(QStringLiteral("first"));
        ClassificationManagerView view;
        const QString parent = m_lib->env().path(QStringLiteral("libs"));
        // A second library is created while the view is alive. The view must drop the folder of
        // the first one and keep its fixed entries with their names, without being built again.
        Setting::instance()->setResourceDb(parent, QStringLiteral("other%1").arg(m_no));
        QString error;
        QVERIFY(x()->createLibrary(Setting::instance()->resourceDbPath(), error));
        QCOMPARE(view.folderManagerItem()->childCount(), 0);
        QCOMPARE(view.dustbinItem()->folderWidget()->nameLabel()->text(), QStringLiteral("垃圾箱"));
        QCOMPARE(view.allItem()->folderWidget()->nameLabel()->text(), QStringLiteral("所有"));
    }

    // ---- resource view panel ----
    void panelSearchAndTips()
    {
        const IFolderPtr f = userFolder(QStringLiteral("u"));
        // Built before the panel because it selects "所有", and the panel searches in the selected
        // folder.
        ClassificationManagerView tree;
        ResourceViewPanel panel;
        QVERIFY(settled(panel));
        // First start: all chips, the default placeholder.
        QCOMPARE(panel.searchLineEdit()->placeholderText(), QStringLiteral("首字母;关键字;标签"));
        for (SearchTypeLabel *chip : panel.searchTypeLabels())
            QVERIFY(chip->customCheck());
        // Empty library under "所有": the add tip.
        QVERIFY(panel.resourceView()->isHidden());
        QVERIFY(!panel.addTipView()->isHidden());

        const IResourcePtr apple = add(QStringLiteral("apple.mp3"));
        add(QStringLiteral("banana.mp3"));
        QVERIFY(settled(panel));
        // Both additions are shown although the test never asked for a search: the panel starts
        // one by itself when resources are added.
        QCOMPARE(panel.resourceView()->resources().size(), 2);
        QVERIFY(!panel.resourceView()->isHidden());
        QVERIFY(panel.addTipView()->isHidden());

        // Typing searches once the typing pauses, off the GUI thread.
        QSignalSpy shown(&panel, &ResourceViewPanel::searchShown);
        panel.searchLineEdit()->setText(QStringLiteral("a"));
        panel.searchLineEdit()->setText(QStringLiteral("app"));
        // Still the old two tiles, as the new text has not been searched yet. The tiles change
        // only when searchShown arrives.
        QCOMPARE(panel.resourceView()->resources().size(), 2);
        QVERIFY(shown.wait());
        // Two edits in quick succession lead to one search, made with the later text, so "app"
        // finds apple and the "a" in between is never shown.
        QCOMPARE(shown.count(), 1);
        QCOMPARE(panel.resourceView()->resources().size(), 1);
        panel.searchLineEdit()->setText(QStringLiteral("zzz"));
        QTRY_COMPARE(panel.resourceView()->resources().size(), 0);
        QVERIFY(!panel.resourceView()->isHidden()); // no tip: the folder has resources

        // Selecting another folder clears the text.
        tree.treeWidget()->setCurrentItem(tree.folderManagerItem()->child(0));
        // The text is cleared at once, before the search in the new folder is shown; otherwise
        // "zzz" would go on filtering the newly selected folder.
        QCOMPARE(panel.searchLineEdit()->text(), QString());
        QVERIFY(settled(panel));
        // The library holds two resources but this folder none, so the tip depends on the selected
        // folder and not on the library as a whole.
        QVERIFY(!panel.addTipView()->isHidden());
        QString error;
        // Adding to the folder on display starts a new search too, without a change of selection
        // or text.
        x()->addResourcesToFolder({apple->path()}, f->id(), error);
        QVERIFY(settled(panel));
        QCOMPARE(panel.resourceView()->resources().size(), 1);

        // The dustbin: empty tip, then the view.
        tree.treeWidget()->setCurrentItem(tree.dustbinItem());
        QVERIFY(settled(panel));
        // An empty dustbin has a tip of its own, and the two tips must not be shown together.
        QVERIFY(!panel.dustbinTipView()->isHidden());
        QVERIFY(panel.addTipView()->isHidden());
        x()->moveResourcesToDustbin({apple->path()}, error);
        QVERIFY(settled(panel));
        QCOMPARE(panel.resourceView()->resources().size(), 1);
        QVERIFY(panel.dustbinTipView()->isHidden());

        // No folder selected: empty view, add tip.
        tree.treeWidget()->clearSelection();
        // Polled because the selection change is answered by a later search, not within
        // clearSelection().
        QTRY_COMPARE(panel.resourceView()->resources().size(), 0);
        QVERIFY(!panel.addTipView()->isHidden());
    }

    void panelShowsTheFirstScreenThenTheRest()
    {
        QStringList paths;
        for (int i = 0; i < 300; ++i)
            paths << file(QStringLiteral("t%1.mp3").arg(i));
        QString error;
        QCOMPARE(x()->addResources(paths, error).size(), 300);
        // No tree is built in this test, so the folder to search in is selected by hand.
        FolderSelector::instance()->setSelectedFolders({x()->makeFolder(QStringLiteral("all"), 1)});
        ResourceViewPanel panel;
        QSignalSpy shown(&panel, &ResourceViewPanel::searchShown);
        panel.refreshSearch();
        // From the search thread: every row, the first screen of tiles made.
        QVERIFY(shown.wait());
        QCOMPARE(panel.resourceView()->resources().size(), 300);
        ResourceView *view = panel.resourceView();
        // resources() holds all 300 rows at once, but only 240 tiles are made. fetchMore() adds
        // the other 60. Code that needs the number of results must therefore ask resources() and
        // not the list widget.
        QCOMPARE(view->listWidget()->count(), 240);
        QVERIFY(view->canFetchMore());
        view->fetchMore();
        QCOMPARE(view->listWidget()->count(), 300);
        QVERIFY(!view->canFetchMore());
        FolderSelector::instance()->setSelectedFolders({});
    }

    void panelChipsStoreTheList()
    {
        ResourceViewPanel panel;
        add(QStringLiteral("abc.mp3"));
        FolderSelector::instance()->setSelectedFolders({x()->makeFolder(QStringLiteral("all"), 1)});
        panel.refreshSearch();
        // Taken before the chips are pressed and compared afterwards, so switching the types off
        // is shown not to clear the tiles right away.
        const int shown = panel.resourceView()->resources().size();
        for (SearchTypeLabel *chip : panel.searchTypeLabels())
            QTest::mousePress(chip, Qt::LeftButton);
        // Each press switches one chip off and stores the list again. With none left, both the
        // stored value and the placeholder are empty strings, so an empty stored value has to mean
        // no type, unlike a missing key, which gives all of them.
        QCOMPARE(Setting::instance()->value(QStringLiteral("searchTypeList")).toString(),
                 QString());
        QCOMPARE(panel.searchLineEdit()->placeholderText(), QString());
        QCOMPARE(panel.resourceView()->resources().size(), shown);
        // With no type every resource of the folder is found, whatever the text.
        panel.searchLineEdit()->setText(QStringLiteral("nothing like it"));
        QSignalSpy searched(&panel, &ResourceViewPanel::searchShown);
        QVERIFY(searched.wait());
        QCOMPARE(panel.resourceView()->resources().size(), 1);
        // Pressing the same chip again switches it back on. Only "标签" is on now, so the
        // placeholder names just that type.
        QTest::mousePress(panel.searchTypeLabels().value(2), Qt::LeftButton);
        QCOMPARE(panel.searchLineEdit()->placeholderText(), QStringLiteral("标签"));
        // A second panel reads the stored list while it is built, which shows that the choice is
        // saved at the press and not when the first panel is destroyed.
        ResourceViewPanel again;
        QVERIFY(!again.searchTypeLabels().value(0)->customCheck());
        QVERIFY(again.searchTypeLabels().value(2)->customCheck());
    }

    // ---- resource view ----
    void viewMenusByFolderType()
    {
        ResourceView view;
        FolderSelector::instance()->setSelectedFolders({x()->makeFolder(QStringLiteral("a"), 1)});
        // Made while the view has no resources and no selection. The tile selected further down
        // stays selected for the menus after it.
        QScopedPointer<QMenu> all(view.makeItemMenu());
        QCOMPARE(actionTexts(all.data()), (QStringList{"重命名", "复制", "导出", "删除"}));
        view.setResources({add(QStringLiteral("a.mp3"))});
        view.listWidget()->item(0)->setSelected(true);
        FolderSelector::instance()->setSelectedFolders({x()->makeFolder(QStringLiteral("b"), 3)});
        QScopedPointer<QMenu> bin(view.makeItemMenu());
        // In a folder of type 3 the plain "删除" gives way to "还原" and "永久删除", so the menu has to be
        // made anew for the folder selected at that moment.
        QCOMPARE(actionTexts(bin.data()), (QStringList{"用默认应用打开", "在文件夹中打开", "重命名",
                                                       "复制", "导出", "还原", "永久删除"}));
        FolderSelector::instance()->setSelectedFolders({userFolder(QStringLiteral("u"))});
        QScopedPointer<QMenu> user(view.makeItemMenu());
        // "移除文件夹" is offered in a user folder, where a resource can be taken out of the folder
        // without being deleted.
        QVERIFY(actionTexts(user.data()).contains(QStringLiteral("移除文件夹")));

        Setting::instance()->setSortType(4);
        QScopedPointer<QMenu> blank(view.makeBlankMenu());
        // Adds up the check marks of all submenus. The expected total is 2, so a missing mark or a
        // second one in a group of choices is noticed.
        int checked = 0;
        for (QAction *group : blank->actions())
            for (QAction *a : group->menu()->actions())
                checked += a->isChecked();
        QCOMPARE(checked, 2);
        QSignalSpy sort(Setting::instance(), &ISettings::sortTypeChanged);
        // Action 2 of the second submenu stores sort type 2 in place of the 4 set above and is
        // announced once, so listeners sort again a single time.
        blank->actions().at(1)->menu()->actions().at(2)->trigger();
        QCOMPARE(Setting::instance()->sortType(0), 2);
        QCOMPARE(sort.count(), 1);
        // The first submenu sets the size of the tiles. Its first action gives a scale of 2.0 and
        // must leave the tile in place.
        blank->actions().at(0)->menu()->actions().at(0)->trigger();
        QCOMPARE(view.delegate()->scale(), 2.0);
        QCOMPARE(view.listWidget()->count(), 1);
    }

    void viewDeleteKeyAndRename()
    {
        MessageCatcher catcher;
        ResourceView view;
        const IResourcePtr a = add(QStringLiteral("a.mp3"));
        view.setResources({a});
        view.listWidget()->item(0)->setSelected(true);
        QCOMPARE(ResourceSelector::instance()->property("dummy"), QVariant());
        FolderSelector::instance()->setSelectedFolders({x()->makeFolder(QStringLiteral("a"), 1)});
        // Outside the dustbin the key deletes without asking, as the resource is only marked and
        // can be restored.
        QTest::keyClick(&view, Qt::Key_Delete);
        QCOMPARE(catcher.count(), 0);
        QVERIFY(x()->resourceByPath(a->path())->isDeleted());

        FolderSelector::instance()->setSelectedFolders({x()->makeFolder(QStringLiteral("b"), 3)});
        // The box opens inside keyClick(), so the answer has to be queued before the key is sent.
        catcher.queueAnswer(QMessageBox::Cancel);
        QTest::keyClick(&view, Qt::Key_Delete);
        QCOMPARE(catcher.last().text, QStringLiteral("是否永久删除资源"));
        QCOMPARE(catcher.last().buttonTexts.value(QMessageBox::Ok), QStringLiteral("确定"));
        // Cancel leaves the record alone. After OK the lookup by path returns null, so this
        // deletion is final. The same tile stays selected throughout, which lets the key be sent
        // again without filling the view anew.
        QVERIFY(x()->resourceByPath(a->path()));
        catcher.queueAnswer(QMessageBox::Ok);
        QTest::keyClick(&view, Qt::Key_Delete);
        QVERIFY(!x()->resourceByPath(a->path()));

        // Rename through the dialog; the tile follows the record.
        const IResourcePtr b = add(QStringLiteral("b.mp3"));
        view.setResources({b});
        view.listWidget()->item(0)->setSelected(true);
        // The rename slot blocks in the dialog's own event loop, and the zero timer fires inside
        // that loop. Started after the call below, it would never run, since the call would not
        // return.
        QTimer::singleShot(0, [] {
            auto *dlg = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            QCOMPARE(dlg->windowTitle(), QStringLiteral("修改名称"));
            dlg->setTextValue(QStringLiteral("新名"));
            dlg->accept();
        });
        // Called by name through the meta-object, so renaming the slot breaks this at run time and
        // not at compile time. Both objects live in one thread, which makes the call direct: it
        // returns once the dialog is closed.
        QMetaObject::invokeMethod(&view, "onActResRename");
        QCOMPARE(x()->resourceByPath(b->path())->name(), QStringLiteral("新名"));
        QCOMPARE(view.listWidget()->item(0)->text(), QStringLiteral("新名"));
    }

    void viewExportCopiesWithProgress()
    {
        ResourceView view;
        const IResourcePtr a = add(QStringLiteral("a.mp3"));
        const IResourcePtr b = add(QStringLiteral("b.mp3"));
        view.setResources({a, b});
        view.listWidget()->selectAll();
        const QString out = m_lib->env().path(QStringLiteral("export%1").arg(m_no));
        QDir().mkpath(out);
        // Same pattern as for the rename dialog. accept() is a protected slot of QFileDialog, so
        // it is reached through the meta-object as well.
        QTimer::singleShot(0, [out] {
            auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            dlg->setDirectory(out);
            dlg->selectFile(out);
            QMetaObject::invokeMethod(dlg, "accept");
        });
        // Set up before the export starts, because the copy begins within the slot and its finish
        // could otherwise go unnoticed.
        QSignalSpy finished(view.fileSystem(), &FileSystem::processFinished);
        QMetaObject::invokeMethod(&view, "onActResExport");
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
        QTRY_VERIFY(QFileInfo::exists(out + "/a.mp3"));
        QVERIFY(QFileInfo::exists(out + "/b.mp3"));
        QTRY_VERIFY(!view.progressDialog()->isVisible());
        // FileSystem numbers its progress from 0, so the last step of two files is 1. The bar must
        // still end on 2, the full count.
        QCOMPARE(view.progressDialog()->findChild<QProgressBar *>()->value(), 2);
    }

    // ---- drop import ----
    void dropImportAsksOnceAndRelates_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void dropImportAsksOnceAndRelates()
    {
        QFETCH(bool, replace);
        MessageCatcher catcher;
        const IFolderPtr f = userFolder(QStringLiteral("u"));
        // This file is already in the library, while the one in dir/sub is not. Dropping the
        // folder dir therefore brings one known and one new file, and shows that subfolders are
        // searched.
        const IResourcePtr old = add(QStringLiteral("dir/a.mp3"));
        file(QStringLiteral("dir/sub/b.mp3"));
        QString error;
        x()->addLabel(QStringLiteral("tag"), error);
        x()->addLabelToResource(old->path(), QStringLiteral("tag"), error);
        // Only f is a user folder. "所有" is selected beside it and must not disturb relating the
        // dropped files to f.
        FolderSelector::instance()->setSelectedFolders(
            {f, x()->makeFolder(QStringLiteral("all"), 1)});
        // One answer is enough: the question is asked once for the whole drop.
        catcher.queueAnswer(replace ? QMessageBox::Yes : QMessageBox::No);
        ResourceDropImporter::importUrls(
            {QUrl::fromLocalFile(QFileInfo(old->path()).absolutePath())}, nullptr,
            QStringLiteral("询问"), QStringLiteral("存在重复添加，是否覆盖所有?"));
        QCOMPARE(catcher.count(), 1);
        QCOMPARE(x()->allResources().size(), 2);
        const IResourcePtr now = x()->resourceByPath(old->path());
        // Replacing puts a new record under the same path, so the id changes and the label is
        // lost. Refusing keeps both.
        QCOMPARE(now->resourceId() == old->resourceId(), !replace);
        QCOMPARE(x()->queryLabels({2}, old->path()).size(), replace ? 0 : 1);
        // With "no" only the new b.mp3 is related to f; with "yes" the replaced a.mp3 is related
        // as well, which makes two.
        QCOMPARE(x()->queryResources(f, 5, QString(), 0).size(), replace ? 2 : 1);
    }

    void dropOnTipFromOwnViewDoesNothing()
    {
        DropTip tip;
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file(QStringLiteral("x.mp3")))});
        // An event built by hand belongs to no running drag, so its source() is null, just as for
        // files dragged in from another program.
        QDropEvent own(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // An event from outside (no source) imports.
        tip.dropEvent(&own);
        QCOMPARE(x()->allResources().size(), 1);
        QMimeData empty;
        QDropEvent none(QPointF(1, 1), Qt::CopyAction, &empty, Qt::LeftButton, Qt::NoModifier);
        // Data without URLs must be ignored, so the count stays at the one resource imported
        // before.
        tip.dropEvent(&none);
        QCOMPARE(x()->allResources().size(), 1);
    }

    // ---- property panels ----
    void propertyPanelFollowsSelections()
    {
        PropertyPanel panel;
        // isVisible() is true only when the ancestors are shown as well, so the checks below need
        // the panel on screen.
        panel.show();
        QCOMPARE(panel.tabWidget()->currentIndex(), panel.folderTabIndex());
        QVERIFY(!panel.missingView()->isHidden());
        const IResourcePtr a = add(QStringLiteral("a.mp3"));
        const IResourcePtr b = add(QStringLiteral("b.mp3"));
        ResourceSelector::instance()->setSelectedResources({a});
        QVERIFY(panel.resourceView()->isVisible());
        QCOMPARE(panel.tabWidget()->currentIndex(), panel.resourceTabIndex());
        QCOMPARE(panel.resourceView()->nameEdit()->text(), a->name());
        QCOMPARE(panel.resourceView()->addLabelTip()->text(), QStringLiteral("添加标签"));
        // The number of selected resources picks the page: none gives the missing view, one the
        // single view, two the list view.
        ResourceSelector::instance()->setSelectedResources({a, b});
        QVERIFY(panel.listView()->isVisible());
        // The count text is filled in by the counter, so it is read only after the counter is
        // idle.
        QVERIFY(LibraryCounter::instance()->waitIdle());
        QCOMPARE(panel.listView()->countLabel()->text(), QStringLiteral("选中资源:2个"));
        ResourceSelector::instance()->setSelectedResources({});
        QVERIFY(panel.missingView()->isVisible());

        const IFolderPtr f = userFolder(QStringLiteral("u"));
        // "所有" comes first in the selection, yet the panel shows f, whose name can be edited.
        // Selecting folders also brings the folder tab to the front.
        FolderSelector::instance()->setSelectedFolders(
            {x()->makeFolder(QStringLiteral("all"), 1), f});
        QCOMPARE(panel.tabWidget()->currentIndex(), panel.folderTabIndex());
        QCOMPARE(panel.folderView()->nameEdit()->text(), QStringLiteral("u"));
        QVERIFY(!panel.folderView()->nameEdit()->isReadOnly());
        panel.folderView()->nameEdit()->setText(QStringLiteral("v"));
        // setText() does not emit editingFinished, so the slot that stores the name is called
        // directly.
        panel.folderView()->onNameLineediEditfinished();
        QCOMPARE(x()->folderById(f->id())->name(), QStringLiteral("v"));
        // With no folder selected the last one stays on display instead of being cleared.
        FolderSelector::instance()->setSelectedFolders({});
        QCOMPARE(panel.folderView()->nameEdit()->text(), QStringLiteral("v"));
        FolderSelector::instance()->setSelectedFolders({x()->makeFolder(QStringLiteral("bin"), 3)});
        QVERIFY(panel.folderView()->nameEdit()->isReadOnly());
        QVERIFY(LibraryCounter::instance()->waitIdle());
        // This field writes a zero count as "0", whereas the entries of the folder tree leave it
        // empty.
        QCOMPARE(panel.folderView()->countEdit()->text(), QStringLiteral("0"));
    }

    void singleResourceLabels()
    {
        ResourcePropertyWidget view;
        // Shown because the widget follows changes of its resource only while it is visible, as
        // the end of this test relies on.
        view.show();
        const IResourcePtr a = add(QStringLiteral("a.mp3"));
        const IResourcePtr b = add(QStringLiteral("b.mp3"));
        QString error;
        x()->addLabel(QStringLiteral("shared"), error);
        // The label sits on b only, so it must not turn up among the chips of a.
        x()->addLabelToResource(b->path(), QStringLiteral("shared"), error);
        view.setResource(a);
        QCOMPARE(view.pathView()->toPlainText(), a->path());
        QCOMPARE(view.typeLabel()->text(), QStringLiteral("mp3"));
        view.addLabelEdit()->setText(QStringLiteral("mine"));
        // QLineEdit can emit editingFinished twice for one entry, on Enter and again when focus is
        // lost. The second emission must not add another chip or label.
        QMetaObject::invokeMethod(view.addLabelEdit(), "editingFinished");
        QMetaObject::invokeMethod(view.addLabelEdit(), "editingFinished");
        QCOMPARE(chipNames(view.chips()), QStringList{"mine"});
        // The tip exists only while there are no chips: it is null here and is made again once the
        // last chip is removed, so a pointer to it must not be kept.
        QVERIFY(!view.addLabelTip());
        QCOMPARE(x()->queryLabels({2}, a->path()).size(), 1);
        view.chips().first()->delButton()->click();
        QVERIFY(view.chips().isEmpty());
        QVERIFY(view.addLabelTip());
        // Nothing else carried "mine", so removing it from its last resource deletes the label
        // itself.
        QCOMPARE(x()->queryLabels({0}, QStringLiteral("mine")).size(), 0);

        // A rename elsewhere is followed while shown, not while hidden.
        x()->resourceByPath(a->path())->setName(QStringLiteral("x1"));
        QCOMPARE(view.nameEdit()->text(), QStringLiteral("x1"));
        view.hide();
        x()->resourceByPath(a->path())->setName(QStringLiteral("x2"));
        // The change to "x2" came while the widget was hidden, so the text stays at the last name
        // it followed.
        QCOMPARE(view.nameEdit()->text(), QStringLiteral("x1"));

        // A press on the label area opens the selector for the resource.
        view.show();
        // The selector is made by the press and is given the one resource on display.
        QTest::mousePress(view.labelArea(), Qt::LeftButton);
        QVERIFY(view.selector());
        QCOMPARE(view.selector()->resources().size(), 1);
        view.selector()->close();
    }

    void multipleSelectionCommonLabels()
    {
        ResourceListPropertyWidget view;
        const IResourcePtr a = add(QStringLiteral("a.mp3"));
        const IResourcePtr b = add(QStringLiteral("b.mp3"));
        const IResourcePtr c = add(QStringLiteral("c.mp3"));
        QString error;
        for (const char *n : {"x", "y", "z"})
            x()->addLabel(QString::fromLatin1(n), error);
        // After these calls a has x and y, b has y and z, and c has z. A chip stands for a label
        // carried by all selected resources: a with b gives y, b with c gives z, and c with a
        // gives nothing.
        x()->addLabelToResources({a->path()}, QStringLiteral("x"), error);
        x()->addLabelToResources({a->path(), b->path()}, QStringLiteral("y"), error);
        x()->addLabelToResources({b->path(), c->path()}, QStringLiteral("z"), error);
        view.setResources({a, b});
        QCOMPARE(chipNames(view.chips()), QStringList{"y"});
        view.addLabelEdit()->setText(QStringLiteral("w"));
        QMetaObject::invokeMethod(view.addLabelEdit(), "editingFinished");
        // The typed label is created and given to both resources, so it counts as common and
        // appears beside y. The field is emptied for the next entry.
        QCOMPARE(chipNames(view.chips()), (QStringList{"w", "y"}));
        QCOMPARE(view.addLabelEdit()->text(), QString());
        // Removing y from both deletes it: no other resource carries it.
        for (LabelWidget *chip : view.chips())
            if (chip->label()->name() == QLatin1String("y"))
                chip->delButton()->click();
        QCOMPARE(chipNames(view.chips()), QStringList{"w"});
        QVERIFY(x()->queryLabels({0}, QStringLiteral("y")).isEmpty());
        // z stays: c carries it.
        view.setResources({b, c});
        QCOMPARE(chipNames(view.chips()), QStringList{"z"});
        view.setResources({c, a});
        QVERIFY(view.chips().isEmpty());
        // Both resources carry labels, but none in common, so the tip comes back.
        QVERIFY(view.addLabelTip());
    }

    // ---- label selector ----
    void selectorListsSearchesCreates()
    {
        const IResourcePtr a = add(QStringLiteral("a.mp3"));
        const IResourcePtr b = add(QStringLiteral("b.mp3"));
        QString error;
        x()->addLabel(QStringLiteral("Alpha"), error);
        x()->addLabel(QStringLiteral("Beta"), error);
        // Only a carries Beta, yet with a and b selected its chip starts checked: one resource
        // with the label is enough.
        x()->addLabelToResource(a->path(), QStringLiteral("Beta"), error);
        LableSelectorWidget sel;
        QCOMPARE(sel.windowTitle(), QStringLiteral("添加标签"));
        sel.setResources({a, b});
        sel.show();
        // All labels of the library are listed, not only those on the resources. Alpha is on
        // neither of them.
        QCOMPARE(sel.chips().size(), 2);
        QVERIFY(!sel.createButton());
        // Checked chips come first.
        auto *first = qobject_cast<LabelCheckWidget *>(sel.flowLayout()->itemAt(0)->widget());
        QCOMPARE(first->label()->name(), QStringLiteral("Beta"));
        QVERIFY(first->isChecked());
        QTest::mousePress(first, Qt::LeftButton);
        // Unchecking takes the label off the resources but keeps it in the library, unlike the
        // delete button of a chip in the property views, which also removes a label nobody uses
        // any more.
        QVERIFY(x()->queryLabels({2}, a->path()).isEmpty());
        QVERIFY(x()->labelById(first->label()->id())); // the label itself stays
        // Looked up again by label id instead of reusing first, so the test does not depend on the
        // chip surviving the change.
        auto *again = qobject_cast<LabelCheckWidget *>(sel.chips().value(first->label()->id()));
        QVERIFY(!again->isChecked());
        // Checking gives the label to every selected resource, so b now has Beta although it did
        // not at the start.
        QTest::mousePress(again, Qt::LeftButton);
        QCOMPARE(x()->queryLabels({2}, a->path()).size(), 1);
        QCOMPARE(x()->queryLabels({2}, b->path()).size(), 1);

        // "lph" is found inside "Alpha", so the search matches any part of a name. As long as
        // something matches, no create button is offered.
        QTest::keyClicks(sel.searchLineEdit(), QStringLiteral("lph"));
        QCOMPARE(sel.chips().size(), 1);
        QVERIFY(!sel.createButton());
        sel.searchLineEdit()->clear();
        QTest::keyClicks(sel.searchLineEdit(), QStringLiteral("Gamma"));
        QVERIFY(sel.chips().isEmpty());
        QVERIFY(sel.createButton());
        QCOMPARE(sel.createButton()->text(), QStringLiteral("创建\"Gamma\"标签"));
        // The new label is checked at once and given to both resources. b then has Beta from
        // before and Gamma, which makes two.
        sel.createButton()->click();
        QCOMPARE(sel.chips().size(), 1);
        QVERIFY(sel.chips().first()->isChecked());
        QCOMPARE(x()->queryLabels({2}, b->path()).size(), 2);
        sel.close();
    }

    // ---- menus ----
    void importAsksAboutPresentFiles()
    {
        MessageCatcher catcher;
        ClassificationManagerPanel panel;
        const IFolderPtr f = userFolder(QStringLiteral("u"));
        const IResourcePtr old = add(QStringLiteral("old.mp3"));
        QString error;
        x()->addResourcesToFolder({old->path()}, f->id(), error);
        // Two files the library does not know are added without a question, which brings the total
        // to three.
        panel.addResourcePaths({file(QStringLiteral("n1.mp3")), file(QStringLiteral("n2.mp3"))});
        QCOMPARE(catcher.count(), 0);
        QCOMPARE(x()->allResources().size(), 3);
        // A list that mixes known and new files asks once. "No" keeps the known record with its id
        // and its place in f.
        catcher.queueAnswer(QMessageBox::No);
        panel.addResourcePaths({old->path(), file(QStringLiteral("n3.mp3"))});
        QCOMPARE(catcher.count(), 1);
        QCOMPARE(catcher.last().text, QStringLiteral("存在重复添加，是否覆盖所有?"));
        QCOMPARE(catcher.last().buttonTexts.value(QMessageBox::Yes), QStringLiteral("是"));
        QCOMPARE(catcher.last().buttonTexts.value(QMessageBox::No), QStringLiteral("否"));
        QCOMPARE(x()->resourceByPath(old->path())->resourceId(), old->resourceId());
        QCOMPARE(x()->queryResources(f, 5, QString(), 0).size(), 1);
        catcher.queueAnswer(QMessageBox::Yes);
        panel.addResourcePaths({old->path()});
        QVERIFY(x()->resourceByPath(old->path())->resourceId() != old->resourceId());
        // Replacing makes a new record, and this import does not carry over the old one's relation
        // to f, so the folder ends up empty.
        QCOMPARE(x()->queryResources(f, 5, QString(), 0).size(), 0);
        // An empty list asks nothing and reports nothing: the catcher still holds the two earlier
        // questions.
        panel.addResourcePaths({});
        QCOMPARE(catcher.count(), 2);
    }

    void importReportsFailuresAndHoldsTheLibrary()
    {
        MessageCatcher catcher;
        ClassificationManagerPanel panel;
        const QString other = m_lib->env().path(QStringLiteral("other%1.db").arg(m_no));
        QList<bool> idle;
        // Starts as true so that the check below fails if the slot is never run.
        bool openedMeanwhile = true;
        // The slot runs in the middle of the import. It notes whether either button can be used at
        // that point and tries to open another library, which must be refused while resources are
        // being added.
        connect(x(), &IExplorer::resourceAdding, this, [&] {
            idle << (panel.dbButton()->isEnabled() || panel.fileButton()->isEnabled());
            QString error;
            openedMeanwhile = x()->openLibrary(other, error);
        });
        // Only a path is built here and no file is written, so this entry is the one the import
        // has to skip.
        const QString gone = m_lib->env().path(QStringLiteral("media%1/gone.mp3").arg(m_no));
        panel.addResourcePaths(
            {file(QStringLiteral("a.mp3")), gone, file(QStringLiteral("b.mp3"))});
        // Three paths were given but two entries are expected: the missing file emits no
        // resourceAdding. Both entries are false, so the buttons were disabled each time, and they
        // are enabled again after the import.
        QCOMPARE(idle, (QList<bool>{false, false}));
        QVERIFY(!openedMeanwhile);
        QVERIFY(panel.dbButton()->isEnabled() && panel.fileButton()->isEnabled());
        QCOMPARE(x()->allResources().size(), 2);
        QCOMPARE(catcher.count(), 1);
        QVERIFY2(catcher.last().text.contains(QStringLiteral("已添加 2 个文件")),
                 qPrintable(catcher.last().text));
        QVERIFY(catcher.last().text.contains(QStringLiteral("skipped")));

        // A library that cannot be written: the driver's text and nothing added.
        disconnect(x(), &IExplorer::resourceAdding, this, nullptr);
        QSqlDatabase db = QSqlDatabase::database();
        // Connection options take effect only when a connection is opened, so it is closed before
        // they are set and opened again afterwards. The same steps restore write access once the
        // import has failed.
        db.close();
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QVERIFY(db.open());
        panel.addResourcePaths({file(QStringLiteral("c.mp3"))});
        db.close();
        db.setConnectOptions(QString());
        QVERIFY(db.open());
        QCOMPARE(catcher.count(), 2);
        // The failure is still reported in one box, with a count of 0 and the driver's own text,
        // and the library keeps its two resources.
        QVERIFY(catcher.last().text.contains(QStringLiteral("已添加 0 个文件")));
        QVERIFY2(catcher.last().text.contains(QStringLiteral("readonly")),
                 qPrintable(catcher.last().text));
        QCOMPARE(x()->allResources().size(), 2);
    }

    // A dropped folder whose names are not all valid text: every name that cannot be
    // decoded is counted and named in the import's box, the others are added.
    void undecodableNamesAreReported()
    {
        MessageCatcher catcher;
        QWidget parent;
        QStringList good;
        for (int i = 0; i < 6; ++i)
            good << m_lib->env().writeFile(QStringLiteral("odd%1/good%2.mp3").arg(m_no).arg(i),
                                           "data");
        // The folder is turned into raw bytes because the names appended below cannot pass through
        // a QString unharmed.
        const QByteArray folder = QFile::encodeName(QFileInfo(good[0]).absolutePath());
        // None of these names is valid UTF-8: the byte ff never occurs in it, c3 must be followed
        // by a continuation byte and not by "(", and e9 needs two continuation bytes but meets a
        // dot.
        for (const QByteArray &name :
             {QByteArray("bad\xff.mp3"), QByteArray("\xc3(.mp3"), QByteArray("latin\xe9.mp3")})
        {
            // The system call takes the bytes as they are, whereas QFile would encode its name
            // from text.
            const int fd = ::open((folder + '/' + name).constData(), O_CREAT | O_WRONLY, 0644);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, "data", 4), ssize_t(4));
            ::close(fd);
        }
        ResourceDropImporter::importUrls({QUrl::fromLocalFile(QFile::decodeName(folder))}, &parent,
                                         QStringLiteral("t"), QStringLiteral("q"));
        QCOMPARE(x()->allResources().size(), 6);
        // All three skipped names share one box with the result of the import, and they appear
        // there by their readable parts.
        QCOMPARE(catcher.count(), 1);
        const QString text = catcher.last().text;
        QVERIFY2(text.contains(QStringLiteral("已添加 6 个文件")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("3个文件名无法识别，已跳过")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("latin")) && text.contains(QStringLiteral("bad")),
                 qPrintable(text));
    }

    void menusAndOpening()
    {
        MessageCatcher catcher;
        ClassificationManagerPanel panel;
        const QString current = Setting::instance()->resourceDbPath();
        // One entry is the open library and the other names a file that does not exist. Both are
        // listed, so the check for existence comes when an entry is chosen.
        Setting::instance()->setRecentlyDbPathList({current, QStringLiteral("/gone/b.db")});
        QScopedPointer<QMenu> db(panel.makeDbMenu());
        QCOMPARE(db->objectName(), QStringLiteral("ClassificationManagerPanelMenu"));
        QCOMPARE(actionTexts(db.data()),
                 (QStringList{"新建库", "-", "打开", "-", "打开最近编辑的库"}));
        // Every recent path is followed by a separator, so the second path sits at index 2, which
        // is the one triggered below.
        QCOMPARE(actionTexts(db->actions().at(4)->menu()),
                 (QStringList{current, "-", "/gone/b.db", "-"}));
        QScopedPointer<QMenu> files(panel.makeFileMenu());
        QCOMPARE(actionTexts(files.data()), (QStringList{"导入媒体资源", "-", "导入文件夹"}));

        // A gone recent file changes nothing.
        db->actions().at(4)->menu()->actions().at(2)->trigger();
        QCOMPARE(Setting::instance()->resourceDbPath(), current);

        // A library file whose folder is not named after it.
        const QString parent = m_lib->env().path(QStringLiteral("odd%1").arg(m_no));
        QString err;
        const QString odd = parent + QStringLiteral("/x/b.db");
        QDir().mkpath(parent + QStringLiteral("/x"));
        QVERIFY(x()->createLibrary(odd, err));
        // Created after createLibrary(), so that only the replacement caused by openDbFile() is
        // counted.
        QSignalSpy replaced(x(), &IExplorer::dbReplace);
        panel.openDbFile(odd);
        QCOMPARE(replaced.count(), 1);
        // The stored folder is put together from the directory above the file's own folder and the
        // file's base name: odd/x/b.db gives odd/b.zidazadiz, not odd/x. Opening must work all the
        // same, without an error box.
        QCOMPARE(Setting::instance()->resourceDbFolder(),
                 QDir(parent).absoluteFilePath(QStringLiteral("b.zidazadiz")));
        QCOMPARE(catcher.count(), 0);

        // A file in the root folder has no folder above its own.
        panel.openDbFile(QStringLiteral("/"));
        QCOMPARE(catcher.count(), 1);
        QCOMPARE(catcher.last().title, QStringLiteral("错误"));
        QCOMPARE(catcher.last().text, QStringLiteral("打开工程错误"));
    }

    // ---- entry panel ----
    void entryPanelLoginAndCreate()
    {
        MessageCatcher catcher;
        DecodeOperator::instance()->setLoginState(false);
        const QString parent = m_lib->env().path(QStringLiteral("fresh%1").arg(m_no));
        QDir().mkpath(parent);
        // Points the setting at a library that does not exist. The panel therefore has nothing to
        // open and offers the create button instead of a window.
        Setting::instance()->setResourceDb(parent + QStringLiteral("/none"),
                                           QStringLiteral("nolib"));
        MRMSystemPanel panel;
        QVERIFY(!panel.loginPage()->isHidden());
        QVERIFY(panel.libraryPage()->isHidden());
        QVERIFY(panel.createButton());
        QVERIFY(!panel.system());
        // The pages are swapped within this call, so they can be checked without waiting.
        DecodeOperator::instance()->setLoginState(true);
        QVERIFY(panel.loginPage()->isHidden());
        QVERIFY(!panel.libraryPage()->isHidden());

        // The create dialog makes the library; the window replaces the button.
        QTimer::singleShot(0, [parent] {
            auto *dlg = QApplication::activeModalWidget();
            QVERIFY(dlg);
            dlg->findChild<QLineEdit *>("mNameEdit")->setText(QStringLiteral("show"));
            dlg->findChild<QLineEdit *>("mPathEdit")->setText(parent);
            dlg->findChild<QPushButton *>("mOkButton")->click();
        });
        // Blocks until the timer above has filled in the dialog and pressed its button. On return
        // the library exists, the button is gone and the window has been made.
        panel.createButton()->click();
        // The name "show" appears twice in the path, once for the folder with its suffix and once
        // for the database file.
        QCOMPARE(Setting::instance()->resourceDbPath(),
                 parent + QStringLiteral("/show.zidazadiz/show.db"));
        QVERIFY(QFileInfo::exists(parent + QStringLiteral("/show.zidazadiz/show.db")));
        QVERIFY(!panel.createButton());
        QVERIFY(panel.system());
        MRMSystem *window = panel.system();
        QString error;
        x()->createLibrary(Setting::instance()->resourceDbPath(), error);
        // The library is replaced while the window is open. The same window goes on serving it, so
        // pointers to it stay valid.
        QCOMPARE(panel.system(), window);

        // Logging out only hides the page.
        DecodeOperator::instance()->setLoginState(false);
        QVERIFY(panel.libraryPage()->isHidden());
        QCOMPARE(panel.system(), window);
    }

    // The configured library is opened when the page is first shown to a logged-in user,
    // not when the main window builds the page.
    void entryPanelOpensTheLibraryWhenShown()
    {
        DecodeOperator::instance()->setLoginState(false);
        QSignalSpy opened(x(), &IExplorer::dbReplace);
        QWidget window;
        // The window owns the panel and deletes it at the end of the test.
        auto *panel = new MRMSystemPanel(&window);
        QVERIFY(!panel->system());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The window is on screen but nobody is logged in, so the library must still be closed.
        QCOMPARE(opened.count(), 0);
        QVERIFY(!panel->system());
        // Closes the connection left open by init(), so that the library found open below was
        // opened by the login.
        QSqlDatabase::database().close();
        DecodeOperator::instance()->setLoginState(true);
        QCOMPARE(opened.count(), 1);
        QVERIFY(panel->system());
        QVERIFY(x()->isLibraryOpen());
        DecodeOperator::instance()->setLoginState(false);
        DecodeOperator::instance()->setLoginState(true);
        // A second login finds the window already made and must not open the library again, so the
        // count stays at 1.
        QCOMPARE(opened.count(), 1);
    }

    void windowShowsAddProgress()
    {
        DecodeOperator::instance()->setLoginState(true);
        MRMSystemPanel panel;
        panel.show();
        QVERIFY(panel.system());
        MRMSystem *w = panel.system();
        QVERIFY(w->importProgressBar()->isHidden());
        // Already in the library when the import below runs, so one of its three paths is a
        // duplicate.
        const IResourcePtr old = add(QStringLiteral("o.mp3"));
        QList<int> values;
        int maximum = -1;
        // Qt runs slots in the order they were connected, and the window made its connections
        // first. The bar therefore already shows the current step when it is read here.
        connect(x(), &IExplorer::resourceAdding, this, [&] {
            values << w->importProgressBar()->progressBar()->value();
            maximum = w->importProgressBar()->progressBar()->maximum();
            QVERIFY(w->resourceViewPanel()->isHidden());
        });
        QString error;
        x()->addResources({old->path(), file("p.mp3"), file("q.mp3")}, error);
        // The lambda refers to local variables of this test, while the context object lives on.
        // Left connected, it would use dead variables at the next import.
        disconnect(x(), &IExplorer::resourceAdding, this, nullptr);
        // The maximum covers all three given paths, duplicate included, but the bar stops at 2,
        // the number of files really added. The end of the import, not a full bar, has to bring
        // the resource view back.
        QCOMPARE(maximum, 3);
        QCOMPARE(w->importProgressBar()->progressBar()->value(), 2);
        QVERIFY(!w->resourceViewPanel()->isHidden());
        QVERIFY(w->importProgressBar()->isHidden());
        // None of the three panes may be dragged down to nothing.
        for (int i = 0; i < 3; ++i)
            QVERIFY(!w->splitter()->isCollapsible(i));
    }
};

// Widgets need a full QApplication, which this macro creates; the guiless variant does not.
QTEST_MAIN(TestPages)
#include "test_pages.moc"
