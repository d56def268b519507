/*
 * Keeps the macros in memory and mirrors them to one JSON store under the user's home folder. The
 * constructor reads the command list and the store, then a timer keeps calling save. Both forms of
 * addMacro and fromJson end in appendMacro, so new and loaded macros are announced the same way.
 * load and save share mUnreadablePath: a store that could not be read is renamed before the next
 * write to its path. Selection is held twice, as a flag in the macro and in mSelectedMacros;
 * selectMacro and unselectMacro change both together.
 */
#include "VtMacroManager.h"

#include "SavedFile.h"
#include "VtMacro.h"
#include "VtMessageBox.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStandardPaths>
#include <QTimerEvent>

namespace {
const QString kCommandList = QStringLiteral(":/src/xls/MA宏指令.csv");
const QString kStoreFile = QStringLiteral("/assistMacro.json");
constexpr int kSaveInterval = 3000;
} // namespace

VtMacroManager::VtMacroManager(QObject *parent)
    : QObject(parent), mSelectedMacros(new QList<VtMacro *>())
{
    loadCommands();
    mFilePath = storageFolder() + kStoreFile;
    // Macros loaded here are announced before anyone can be connected to macroAdded, so a later
    // listener has to fetch them through macros().
    load(mFilePath);
    startTimer(kSaveInterval, Qt::CoarseTimer);
    // The timer alone would lose the edits of the last interval.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { save(mFilePath); });
}

VtMacroManager::~VtMacroManager()
{
    // Frees only the list, not the macros it points to.
    delete mSelectedMacros;
}

VtMacro *VtMacroManager::appendMacro(VtMacro *macro)
{
    // Appended before the signal, so a slot can already ask for the macro's index.
    mMacros.append(macro);
    emit macroAdded(macro);
    return macro;
}

VtMacro *VtMacroManager::addMacro()
{
    return appendMacro(new VtMacro(this));
}

VtMacro *VtMacroManager::addMacro(const QString &name, bool cli, bool timing)
{
    auto *macro = new VtMacro(this);
    macro->setName(name);
    macro->setCli(cli);
    macro->setTiming(timing);
    return appendMacro(macro);
}

void VtMacroManager::removeMacro(VtMacro *macro)
{
    // A null or already removed pointer is not in the list and is never dereferenced.
    if (!mMacros.contains(macro))
        return;
    // Selection and active macro are dropped first, so neither keeps a pointer to the macro
    // deleted below.
    unselectMacro(macro);
    if (macro == mActiveMacro)
    {
        mActiveMacro = nullptr;
        emit activeMacroChanged(nullptr);
    }
    // Listeners get the place the macro had: removing the second of three sends 1 while the list
    // already holds two. The delete comes last because directly connected slots still receive a
    // valid pointer.
    const int position = mMacros.indexOf(macro);
    mMacros.removeAt(position);
    emit macroRemoved(macro, position);
    delete macro;
}

void VtMacroManager::removeSelectedMacros()
{
    // A copy is walked because removeMacro shortens mMacros.
    const QList<VtMacro *> all = mMacros;
    for (VtMacro *macro : all)
    {
        if (macro->selected())
            removeMacro(macro);
    }
}

void VtMacroManager::selectMacro(VtMacro *macro)
{
    if (!macro || mSelectedMacros->contains(macro))
        return;
    macro->setSelected(true);
    mSelectedMacros->append(macro);
}

void VtMacroManager::unselectMacro(VtMacro *macro)
{
    if (!macro || !mSelectedMacros->contains(macro))
        return;
    macro->setSelected(false);
    mSelectedMacros->removeAll(macro);
}

void VtMacroManager::clearSelection()
{
    // Copied because unselectMacro takes entries out of the list being walked.
    const QList<VtMacro *> selection = *mSelectedMacros;
    for (VtMacro *macro : selection)
        unselectMacro(macro);
}

void VtMacroManager::selectAll(bool on)
{
    // Starting from an empty selection gives it the order of mMacros, whatever was ticked before.
    clearSelection();
    if (!on)
        return;
    for (VtMacro *macro : mMacros)
        selectMacro(macro);
}

void VtMacroManager::setActiveMacro(VtMacro *macro)
{
    if (macro == mActiveMacro)
        return;
    mActiveMacro = macro;
    emit activeMacroChanged(mActiveMacro);
}

void VtMacroManager::timerEvent(QTimerEvent *)
{
    // Every tick rewrites the whole store, changed or not.
    save(mFilePath);
}

QString VtMacroManager::storageFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::HomeLocation) +
                           QStringLiteral("/VantrelAssist");
    QDir().mkpath(folder);
    return folder;
}

void VtMacroManager::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
    {
        // A file that is there but cannot be read is kept as well.
        if (file.exists())
            mUnreadablePath = path;
        return;
    }
    const QByteArray data = file.readAll();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    // For broken data the document is null and root is empty, so fromJson below adds nothing.
    const QJsonObject root = document.object();
    if (error.error != QJsonParseError::NoError || !root.value(QLatin1String("macros")).isArray())
        mUnreadablePath = path;
    fromJson(root);
}

bool VtMacroManager::keepUnreadableAside(const QString &path)
{
    // With no file in place there is nothing to keep, and the caller may write.
    if (!QFile::exists(path))
        return true;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".unreadable-") + stamp;
    // A name already taken within the same second gets "-1", then "-2", so an earlier kept file is
    // not replaced.
    for (int n = 1; QFile::exists(target); ++n)
        target =
            path + QStringLiteral(".unreadable-") + stamp + QLatin1Char('-') + QString::number(n);
    return QFile::rename(path, target);
}

bool VtMacroManager::save(const QString &path)
{
    if (!mUnreadablePath.isEmpty() && path == mUnreadablePath)
    {
        // If the rename fails nothing is written, and the path stays marked so the next save tries
        // again.
        if (!keepUnreadableAside(path))
            return false;
        mUnreadablePath.clear();
    }
    // Written beside and renamed over the old file, so a failed write leaves it whole.
    QString error;
    if (SavedFile::write(path, QJsonDocument(toJson()).toJson(QJsonDocument::Indented),
                                &error))
    {
        mSaveFailed = false;
        return true;
    }
    // The store is written every few seconds: one message per run of failures.
    if (!mSaveFailed)
    {
        // Set before the box opens, so a timer save that fails while it is shown does not open
        // another.
        mSaveFailed = true;
        VtMessageBox::warning(nullptr, tr("保存宏"), tr("宏保存失败: %1").arg(error));
    }
    return false;
}

void VtMacroManager::fromJson(const QJsonObject &root)
{
    const QJsonArray macros = root.value(QLatin1String("macros")).toArray();
    for (const QJsonValue &value : macros)
    {
        // Adds to the macros already present. Each is filled before appendMacro, so slots of
        // macroAdded see its loaded values.
        auto *macro = new VtMacro(this);
        macro->fromJson(value.toObject());
        appendMacro(macro);
    }
}

QJsonObject VtMacroManager::toJson() const
{
    QJsonArray macros;
    for (const VtMacro *macro : mMacros)
        macros.append(macro->toJson());
    QJsonObject root;
    root.insert(QStringLiteral("macros"), macros);
    return root;
}

void VtMacroManager::loadCommands()
{
    mCommandMap = readCommands(kCommandList);
}

QMap<QString, QString> VtMacroManager::readCommands(const QString &path)
{
    QMap<QString, QString> commands;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return commands;
    while (!file.atEnd())
    {
        const QByteArray bytes = file.readLine();
        if (bytes.isEmpty())
            break; // a read error; an empty line still holds its line end
        QString line = QString::fromUtf8(bytes);
        // A byte order mark left in place would become part of the first keyword.
        if (line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        const int comma = line.indexOf(QLatin1Char(','));
        // Skips lines without a comma and lines that begin with one. "Go,start, next" gives the
        // keyword "Go" and the remark "start, next"; a repeated keyword keeps its last remark.
        if (comma <= 0)
            continue;
        commands.insert(line.left(comma).simplified(), line.mid(comma + 1).simplified());
    }
    return commands;
}
