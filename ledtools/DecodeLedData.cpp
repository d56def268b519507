/*
 * Hands the parent to QObject, which deletes this object along with it.
 */
#include "DecodeLedData.h"

DecodeLedData::DecodeLedData(QObject *parent) : QObject(parent)
{}
