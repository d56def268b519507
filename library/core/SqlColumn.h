#pragma once

#include <QString>

enum SqlColumnConstraint
{
    NoConstraint = 0,
    PrimaryKey = 1,
    Unique = 2,
};

// A column to create or add.
struct SqlColumn
{
    QString name;
    QString type;
    int constraint = NoConstraint;
};
