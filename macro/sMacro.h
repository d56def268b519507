#pragma once

#include "sMacroline.h"

#include <QList>
#include <QMetaType>
#include <QString>

// A parsed macro as a plain value, cheap to copy and safe to hand to another thread.
struct sMacro
{
    QString name;
    bool cli = true;
    bool timing = true;
    QList<sMacroline> lines;

    // Registers the type under the name "sMacro" for queued signals; safe to call often.
    static int registerMetaType();
};
Q_DECLARE_TYPEINFO(sMacro, Q_MOVABLE_TYPE);
Q_DECLARE_METATYPE(sMacro)

inline int sMacro::registerMetaType()
{
    static const int id = qRegisterMetaType<sMacro>("sMacro");
    return id;
}
