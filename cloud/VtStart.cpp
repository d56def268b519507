/*
 * Construction only passes on the parent, which then owns the star.
 */
#include "VtStart.h"

VtStart::VtStart(QObject *parent) : QObject(parent)
{}
