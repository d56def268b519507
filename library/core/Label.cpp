/*
 * Keeps a label object and its table row in step. A rename goes to the database first, then to the
 * object, then to the hub. Records carry the id and name but not the table name, so the table must
 * be set before setName can work.
 */
#include "Label.h"

#include "GlobalSignalManager.h"
#include "ISqlCommand.h"

#include <QUuid>

// Each new object gets a fresh id, even one about to be filled from a row; fromRecord then
// replaces it.
Label::Label(const QString &name) : mName(name), mId(QUuid::createUuid().toString())
{}

void Label::setName(const QString &sName)
{
    // An unchanged name causes neither a database write nor a signal.
    if (sName == mName)
        return;
    QString error;
    // Renaming a row that is not there changes nothing and is a failure.
    if (!ISqlCommand::instance()->exists(mTableName, QStringLiteral("labelId"), mId, error))
        return;
    if (!ISqlCommand::instance()->updateValue(mTableName, QStringLiteral("labelId"), mId,
                                              QStringLiteral("labelName"), sName, error))
        return;
    // Set only after the row was updated, so a failed write leaves the old name in place and
    // announces nothing.
    mName = sName;
    // Wrapping this object in a new shared pointer would give it a second owner and a second
    // delete, so listeners receive a copy.
    Q_EMIT GlobalSignalManager::instance()->labelNameChanged(clone(), sName);
}

void Label::fromRecord(const SqlValueMap &record)
{
    // A record without an id leaves the label untouched, with the id and name it already had.
    if (!record.contains(QStringLiteral("labelId")))
        return;
    mId = record.value(QStringLiteral("labelId")).toString();
    mName = record.value(QStringLiteral("labelName")).toString();
}

SqlValueMap Label::toRecord() const
{
    return {{QStringLiteral("labelId"), mId}, {QStringLiteral("labelName"), mName}};
}

ILabelPtr Label::clone() const
{
    auto *copy = new Label(mName);
    // The record does not include the table name; without this line a rename on the copy would
    // look in a table with no name.
    copy->setTableName(mTableName);
    copy->fromRecord(toRecord());
    return ILabelPtr(copy);
}
