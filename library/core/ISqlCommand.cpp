/*
 * Supplies the one shared command object and the conversion from a query row to a name-value map.
 */
#include "ISqlCommand.h"

#include "SqliteCommand.h"

#include <QSqlRecord>

ISqlCommand *ISqlCommand::instance()
{
    // Created on the first call and kept until the program ends. Callers must not delete it.
    static SqliteCommand command;
    return &command;
}

SqlValueMap ISqlCommand::recordOf(const QSqlQuery &query)
{
    SqlValueMap map;
    const QSqlRecord record = query.record();
    // Names come from the record and values from the query at the same index, so the query must
    // stand on a row; without a successful next() there are no values to read.
    for (int i = 0; i < record.count(); ++i)
        map.insert(record.fieldName(i), query.value(i));
    return map;
}
