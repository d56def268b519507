#include "VtServerPerson.h"

// Contacts are never parented, whatever the caller passes: they live until the end.
VtServerPerson::VtServerPerson(QObject *parent) : QObject(nullptr)
{
    Q_UNUSED(parent);
}
