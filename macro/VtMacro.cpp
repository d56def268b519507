/*
 * Keeps a macro's options and ordered lines and announces each change by signal, which is how a
 * view stays in step. The setters return early on an equal value, so a view that writes back what
 * it was just told starts no loop. Lines are created as children of the macro, filled where values
 * are given, and put into the list before macrolineAdded goes out.
 */
#include "VtMacro.h"

#include "VtMacroManager.h"
#include "VtMacroline.h"

#include <QJsonArray>

VtMacro::VtMacro(VtMacroManager *manager) : QObject(manager), mManager(manager)
{}

VtMacroline *VtMacro::macroline(int index) const
{
    if (index < 0 || index >= mMacrolines.size())
        return nullptr;
    return mMacrolines.at(index);
}

int VtMacro::indexOf(VtMacroline *line) const
{
    return mMacrolines.indexOf(line);
}

void VtMacro::setName(const QString &name)
{
    if (name == mName)
        return;
    mName = name;
    emit nameChanged(mName);
}

void VtMacro::setCli(bool cli)
{
    if (cli == mCli)
        return;
    mCli = cli;
    emit cliChanged(mCli);
}

void VtMacro::setTiming(bool timing)
{
    if (timing == mTiming)
        return;
    mTiming = timing;
    emit timingChanged(mTiming);
}

void VtMacro::setSelected(bool selected)
{
    if (selected == mSelected)
        return;
    mSelected = selected;
    emit selectedChanged(mSelected);
}

// Shared end of the appending overloads; the index sent is the line's place after the append, so
// the first line reports 0.
VtMacroline *VtMacro::appendLine(VtMacroline *line)
{
    mMacrolines.append(line);
    emit macrolineAdded(line, mMacrolines.size() - 1);
    return line;
}

VtMacroline *VtMacro::addMacroline()
{
    return appendLine(new VtMacroline(this));
}

VtMacroline *VtMacro::addMacroline(const QString &text, const QString &info, double delay,
                                   bool disabled)
{
    // Filled before it is appended, so a receiver of macrolineAdded reads the final values and
    // gets no change signals for them.
    auto *line = new VtMacroline(this);
    line->setText(text);
    line->setInfo(info);
    line->setDelay(delay);
    line->setDisabled(disabled);
    return appendLine(line);
}

VtMacroline *VtMacro::addMacroline(const QJsonObject &object)
{
    auto *line = new VtMacroline(this);
    line->fromJson(object);
    return appendLine(line);
}

VtMacroline *VtMacro::insertMacroline(int index)
{
    auto *line = new VtMacroline(this);
    // Out-of-range positions are clamped: with 3 lines, 10 becomes 3 (append) and -1 becomes 0.
    const int position = qBound(0, index, mMacrolines.size());
    mMacrolines.insert(position, line);
    emit macrolineAdded(line, position);
    return line;
}

void VtMacro::removeMacroline(VtMacroline *line)
{
    const int position = mMacrolines.indexOf(line);
    if (position < 0)
        return;
    mMacrolines.removeAt(position);
    // Sent after the line has left the list but before it is deleted, so receivers can still use
    // the pointer to find their own entry.
    emit macrolineRemoved(line, position);
    delete line;
}

void VtMacro::fromJson(const QJsonObject &object)
{
    setName(object.value(QLatin1String("name")).toString());
    setCli(object.value(QLatin1String("cli")).toBool(false));
    // The key is spelled the same way in toJson; changing only one side would lose the option.
    // Missing options read as false, although a new macro starts with both on.
    setTiming(object.value(QLatin1String("timming")).toBool(false));
    const QJsonArray lines = object.value(QLatin1String("macroLines")).toArray();
    for (const QJsonValue &value : lines)
        addMacroline(value.toObject());
}

QJsonObject VtMacro::toJson() const
{
    QJsonArray lines;
    for (const VtMacroline *line : mMacrolines)
        lines.append(line->toJson());
    QJsonObject object;
    object.insert(QStringLiteral("name"), mName);
    object.insert(QStringLiteral("timming"), mTiming);
    object.insert(QStringLiteral("cli"), mCli);
    object.insert(QStringLiteral("macroLines"), lines);
    return object;
}
