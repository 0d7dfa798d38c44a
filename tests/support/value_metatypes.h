#pragma once

#include "quarnel/api/finder.h"
#include "quarnel/api/value.h"

#include <QMetaType>

// Lets data-driven tests put database values in their columns; declared once for every test.
Q_DECLARE_METATYPE(quarnel::Value)
Q_DECLARE_METATYPE(quarnel::List)
Q_DECLARE_METATYPE(quarnel::Map)
Q_DECLARE_METATYPE(quarnel::Filter)
Q_DECLARE_METATYPE(quarnel::Finder)
