#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

// One row as it crosses the SQL command layer: column name to value.
using SqlValueMap = QMap<QString, QVariant>;
