#pragma once

#include <QString>
#include <QtGlobal>

// One command line of a parsed macro.
struct sMacroline
{
    QString text;
    QString info;
    double delay = 0.0;
    bool disabled = false;
};
Q_DECLARE_TYPEINFO(sMacroline, Q_MOVABLE_TYPE);
