/*
 * Turns the search text, the checked chips, the selected folders and the sort type into SQL
 * statements, and shows what they find. Each trigger ends in startSearch, which hands the
 * statements to LibrarySearcher; the answer returns through onSearchFinished, first as a short
 * screen and then complete. Two single-shot timers hold triggers back: mTypingPause waits for
 * typing to stop, mRefreshLater gathers bursts of library changes. While mTypingPause runs,
 * arriving results are dropped, so a search started by other means has to stop it first.
 */
#include "ResourceViewPanel.h"

#include "DustbinEmptyTipView.h"
#include "Explorer.h"
#include "FolderSelector.h"
#include "LibraryQuery.h"
#include "LibrarySearcher.h"
#include "ResourceManager.h"
#include "ResourceAddTipView.h"
#include "ResourceView.h"
#include "SearchTypeLabel.h"
#include "Setting.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The fallback passed to searchTypeList. The numbers are the keys of the chips built in the
// constructor, and their order is the order of the placeholder texts.
const QList<int> kDefaultSearchTypes{1, 0, 2};
// How long typing has to pause before the text is searched.
const int kTypingPauseMs = 150;
// Tiles found at once, before the search thread finds the rest.
const int kFirstScreen = 240;
} // namespace

ResourceViewPanel::ResourceViewPanel(QWidget *parent) : QWidget(parent)
{
    auto *searchRow = new QHBoxLayout;
    mSearchLineEdit = new QLineEdit(this);
    mSearchLineEdit
        ->addAction(QIcon(QStringLiteral(":/Icons/Tolva/search.png")), QLineEdit::LeadingPosition)
        ->setText(tr(""));
    ISettings *settings = Setting::instance();
    const QList<int> types = settings->searchTypeList(kDefaultSearchTypes);
    const QList<QPair<int, QString>> chips{{0, tr("关键字")}, {1, tr("首字母")}, {2, tr("标签")}};
    for (const auto &chip : chips)
    {
        auto *label = new SearchTypeLabel(chip.second, this);
        label->setCustomCheck(types.contains(chip.first));
        mSearchTypeLabels.insert(chip.first, label);
        connect(label, &SearchTypeLabel::mousePressedSignal, this,
                &ResourceViewPanel::onSearchTypeSelectButtonClicked);
    }
    // QMap iterates by key, so the chips stand in the order 0, 1, 2 whatever order they were
    // inserted in.
    for (SearchTypeLabel *label : qAsConst(mSearchTypeLabels))
        searchRow->addWidget(label);
    searchRow->addWidget(mSearchLineEdit);

    mAddTipView = new ResourceAddTipView(this);
    mDustbinTipView = new DustbinEmptyTipView(this);
    mResourceView = new ResourceView(this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(searchRow, 0);
    layout->addWidget(mResourceView, 1);
    layout->addWidget(mAddTipView, 1);
    layout->addWidget(mDustbinTipView, 1);

    mTypingPause = new QTimer(this);
    mTypingPause->setSingleShot(true);
    mTypingPause->setInterval(kTypingPauseMs);
    connect(mTypingPause, &QTimer::timeout, this, &ResourceViewPanel::onTypingPaused);
    mRefreshLater = new QTimer(this);
    mRefreshLater->setSingleShot(true);
    // An interval of 0 fires once control is back in the event loop, so signals emitted in one go
    // restart the timer and end in a single search.
    mRefreshLater->setInterval(0);
    connect(mRefreshLater, &QTimer::timeout, this, &ResourceViewPanel::refreshSearch);
    mSearcher = new LibrarySearcher(this);
    connect(mSearcher, &LibrarySearcher::finished, this, &ResourceViewPanel::onSearchFinished);

    IExplorer *explorer = Explorer::instance();
    connect(mSearchLineEdit, &QLineEdit::textChanged, this,
            &ResourceViewPanel::onSearchParamLineEditChanged);
    connect(explorer, &IExplorer::resourceAdd, this, &ResourceViewPanel::onResourceListAdd);
    connect(explorer, &IExplorer::resourceRemove, this, &ResourceViewPanel::onResourceListRemove);
    connect(explorer, &IExplorer::folderSelectChanged, this,
            &ResourceViewPanel::onFolderSelectChanged);
    connect(explorer, &IExplorer::resFolderRelationAdd, this,
            &ResourceViewPanel::onResFolderRelationAdd);
    connect(explorer, &IExplorer::resFolderRelationRemove, this,
            &ResourceViewPanel::onResFolderRelationRemove);
    connect(explorer, &IExplorer::resourceToDustbin, this, &ResourceViewPanel::onResourceToDustbin);
    connect(explorer, &IExplorer::resourceFromDustbin, this,
            &ResourceViewPanel::onResourceFromDustbin);
    connect(settings, &ISettings::sortTypeChanged, this,
            &ResourceViewPanel::onSettingSortTypeChanged);

    // Has to come after mTypingPause and mSearcher are created, since the search uses both.
    search(mSearchLineEdit->text());
    updatePlaceholder();
}

void ResourceViewPanel::refreshSearch()
{
    mTypingPause->stop();
    search(mSearchLineEdit->text());
}

void ResourceViewPanel::onSearchParamLineEditChanged(QString)
{
    // Starting a running timer restarts it: keys at 0, 100 and 200 ms lead to one search at 350
    // ms.
    mTypingPause->start();
}

// Builds one statement per folder, so three folders give three. With no types it passes {5} and
// turns the merge flag off, which lists each folder whole. The sort type is read from the settings
// on each call.
QList<ResourceSearchProcess::Statement> ResourceViewPanel::statements(const IFolderPtrList &folders,
                                                                      const QList<int> &types,
                                                                      const QString &text,
                                                                      int limit) const
{
    auto *explorer = static_cast<Explorer *>(Explorer::instance());
    const int sortType = Setting::instance()->sortType(0);
    QList<ResourceSearchProcess::Statement> rows;
    for (const IFolderPtr &folder : folders)
        rows << explorer->resourceStatement(folder, types.isEmpty() ? QList<int>{5} : types,
                                            QVariant(text), sortType, !types.isEmpty(), limit);
    return rows;
}

// Joins the folders into one query that yields a single number. Two folders give "select (select
// count(*) from (A)) + (select count(*) from (B))". The bound values are appended in the same
// order as the subqueries, because positional placeholders are matched by order. A resource listed
// by both folders counts twice, which does no harm as updateTipViews only compares the sum with
// zero.
ResourceSearchProcess::Statement
ResourceViewPanel::countStatement(const IFolderPtrList &folders) const
{
    auto *explorer = static_cast<Explorer *>(Explorer::instance());
    QStringList counted;
    QVariantList values;
    for (const IFolderPtr &folder : folders)
    {
        // The search text is left out on purpose of the count: a text without hits in a filled
        // folder must not bring up the empty tips.
        const ResourceSearchProcess::Statement all =
            explorer->resourceStatement(folder, {5}, QVariant(), 0, false);
        // An empty statement would leave "from ()" in the query, which is not valid SQL.
        if (!all.text.isEmpty())
        {
            counted << QStringLiteral("(select count(*) from (%1))").arg(all.text);
            values << all.values;
        }
    }
    if (counted.isEmpty())
        return {};
    return {QStringLiteral("select %1").arg(counted.join(QStringLiteral(" + "))), values};
}

void ResourceViewPanel::search(const QString &text)
{
    searchFolders(FolderSelector::instance()->selectedFolders(),
                  Setting::instance()->searchTypeList(kDefaultSearchTypes), text);
}

// Stops the typing pause before searching. Left running, it would make onSearchFinished drop this
// result, and its timeout would start another search.
void ResourceViewPanel::searchFolders(const IFolderPtrList &folders, const QList<int> &types,
                                      const QString &text)
{
    // Like typing: the first screen and then the rest from the search thread, so a
    // folder, sort or search change never waits for the database.
    mTypingPause->stop();
    startSearch(folders, types, text);
}

void ResourceViewPanel::startSearch(const IFolderPtrList &folders, const QList<int> &types,
                                    const QString &text)
{
    auto *explorer = static_cast<Explorer *>(Explorer::instance());
    const int sortType = Setting::instance()->sortType(0);
    const bool bySize = (sortType == 1 || sortType == 2) && !explorer->isReadOnly();
    // Only the database name is handed over, because a QSqlDatabase connection may be used only in
    // the thread that created it. Passing false keeps this lookup from opening the connection. The
    // same search goes along twice, once without a limit and once cut to kFirstScreen.
    mSearcher->start(QSqlDatabase::database(QSqlDatabase::defaultConnection, false).databaseName(),
                     statements(folders, types, text), countStatement(folders),
                     statements(folders, types, text, kFirstScreen), bySize);
}

// The single-shot timer is no longer active here, so the result of this search passes the check in
// onSearchFinished unless typing starts again.
void ResourceViewPanel::onTypingPaused()
{
    startSearch(FolderSelector::instance()->selectedFolders(),
                Setting::instance()->searchTypeList(kDefaultSearchTypes), mSearchLineEdit->text());
}

// Handles both answers of a search: complete is false for the first screen and true for the full
// result, which replaces it.
void ResourceViewPanel::onSearchFinished(quint64, IResourcePtrList found, quint64 count,
                                         bool complete)
{
    // Typing went on meanwhile: the next result follows.
    if (mTypingPause->isActive())
        return;
    if (complete)
    {
        showFound(found, count);
        return;
    }
    // The first screen while the rest is read.
    mResourceView->setResources(found.mid(0, kFirstScreen));
    // The tips are settled with the first screen already, but searchShown is left to showFound and
    // the complete result.
    updateTipViews(count);
}

void ResourceViewPanel::showFound(const IResourcePtrList &found, quint64 count)
{
    mResourceView->setResources(found);
    updateTipViews(count);
    Q_EMIT searchShown();
}

// Changing folders ends a text search: the empty type list makes statements() list the new folders
// whole, whatever chips are checked. The chips and their setting stay as they are.
void ResourceViewPanel::onFolderSelectChanged(IFolderPtrList folderList)
{
    if (!mSearchLineEdit->text().isEmpty())
    {
        // An empty text lists the new folders at once.
        const QSignalBlocker blocker(mSearchLineEdit);
        // The blocker keeps textChanged from reaching onSearchParamLineEditChanged, as nobody
        // typed this change.
        mSearchLineEdit->setText(QString());
    }
    mTypingPause->stop();
    searchFolders(folderList, {}, QString());
}

// Shows either the tiles or one tip in the space they share. The first selected folder decides
// which tip: types 0 to 2 use the add tip, type 3 the dustbin tip. For example, type 3 with a
// count of 0 hides the view and the add tip and shows the dustbin tip. Other types leave the
// visibility unchanged.
void ResourceViewPanel::updateTipViews(quint64 count)
{
    const IFolderPtrList folders = FolderSelector::instance()->selectedFolders();
    // No selection, or a null first folder, is treated as type 0.
    const int type = folders.isEmpty() || !folders.first() ? 0 : folders.first()->type();
    const bool empty = count == 0;
    if (type >= 0 && type <= 2)
    {
        mResourceView->setVisible(!empty);
        mAddTipView->setVisible(empty);
        mDustbinTipView->hide();
    }
    else if (type == 3)
    {
        mResourceView->setVisible(!empty);
        mAddTipView->hide();
        mDustbinTipView->setVisible(empty);
    }
}

void ResourceViewPanel::onSearchTypeSelectButtonClicked()
{
    // The chip does not toggle itself on a press; this slot does it, finding the chip through
    // sender(). Called directly, sender() is null and no chip changes.
    if (auto *label = qobject_cast<SearchTypeLabel *>(sender()))
        label->setCustomCheck(!label->customCheck());
    // Collected in key order: with chips 0 and 2 checked, {0, 2} is stored.
    QList<int> types;
    for (auto it = mSearchTypeLabels.cbegin(); it != mSearchTypeLabels.cend(); ++it)
    {
        if (it.value()->customCheck())
            types << it.key();
    }
    Setting::instance()->setSearchTypeList(types);
    updatePlaceholder();
}

// Follows the order of the stored list, not that of the chips: the default {1, 0, 2} reads
// "首字母;关键字;标签".
void ResourceViewPanel::updatePlaceholder()
{
    QStringList texts;
    for (int type : Setting::instance()->searchTypeList(kDefaultSearchTypes))
    {
        // A hand-edited type without a chip adds nothing.
        if (SearchTypeLabel *label = mSearchTypeLabels.value(type))
            texts << label->text();
    }
    mSearchLineEdit->setPlaceholderText(QStringLiteral("%1").arg(texts.join(QLatin1Char(';'))));
}

void ResourceViewPanel::searchIfNotEmpty(int size)
{
    // A change of many rows is announced row by row: one search after all of them.
    if (size > 0)
        mRefreshLater->start();
}

// Folder membership matters here only while the last selected folder has type 0; with another
// type, or nothing selected, the shown list stays. Like searchIfNotEmpty, it goes through the
// timer so that a burst gives one search.
void ResourceViewPanel::onRelationChanged(int size)
{
    const IFolderPtrList folders = FolderSelector::instance()->selectedFolders();
    if (size > 0 && !folders.isEmpty() && folders.last() && folders.last()->type() == 0)
        mRefreshLater->start();
}

void ResourceViewPanel::onResourceListAdd(IResourcePtrList resList)
{
    searchIfNotEmpty(resList.size());
}

void ResourceViewPanel::onResourceListRemove(IResourcePtrList resList)
{
    searchIfNotEmpty(resList.size());
}

void ResourceViewPanel::onResFolderRelationAdd(IResFolderRelationPtrList relationList)
{
    onRelationChanged(relationList.size());
}

void ResourceViewPanel::onResFolderRelationRemove(IResFolderRelationPtrList relationList)
{
    onRelationChanged(relationList.size());
}

void ResourceViewPanel::onResourceToDustbin(IResourcePtrList resList)
{
    searchIfNotEmpty(resList.size());
}

void ResourceViewPanel::onResourceFromDustbin(IResourcePtrList resList)
{
    searchIfNotEmpty(resList.size());
}

// The argument is not needed, since statements() reads the sort type from the settings.
void ResourceViewPanel::onSettingSortTypeChanged(int)
{
    refreshSearch();
}
