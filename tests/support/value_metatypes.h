#pragma once

#include "quarnel/api/date_time.h"
#include "quarnel/api/finder.h"
#include "quarnel/api/value.h"

#include <QMetaType>
#include <QString>
#include <optional>

// Lets data-driven tests put database values in their columns; declared once for every test.
Q_DECLARE_METATYPE(quarnel::Value)
Q_DECLARE_METATYPE(quarnel::List)
Q_DECLARE_METATYPE(quarnel::Map)
Q_DECLARE_METATYPE(quarnel::Filter)
Q_DECLARE_METATYPE(quarnel::Finder)
Q_DECLARE_METATYPE(quarnel::DateTime)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<double>)
