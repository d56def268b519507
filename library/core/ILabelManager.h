/*
 * Interface for storing and finding labels. An id names the same label even after others are
 * removed, which a position need not do; the three text searches match a whole name, a part of it
 * or its beginning.
 */
#pragma once

#include "ILabel.h"

#include <QObject>

// The label table.
class ILabelManager : public QObject
{
    Q_OBJECT
public:
    // The new label comes back with its id, which later calls such as removeLabel need.
    virtual ILabelPtr addLabel(const QString &name, QString &error) = 0;
    virtual bool removeLabel(const QString &labelId, QString &error) = 0;
    virtual quint64 labelCount() = 0;
    virtual ILabelPtr labelById(const QString &labelId) = 0;
    virtual ILabelPtr labelAt(int position) = 0;
    virtual ILabelPtrList allLabels() = 0;
    virtual ILabelPtrList labelsByName(const QString &text) = 0;
    virtual ILabelPtrList labelsContaining(const QString &text) = 0;
    virtual ILabelPtrList labelsStartingWith(const QString &text) = 0;
    virtual bool initTable(QString &error) = 0;
};
