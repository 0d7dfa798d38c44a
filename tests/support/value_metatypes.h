#pragma once

#include "quarnel/api/date_time.h"
#include "quarnel/api/finder.h"
#include "quarnel/api/value.h"

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <optional>

// Lets data-driven tests put database values in their columns. The tests' precompiled header brings it
// in ahead of every test file, so a declaration always precedes a use, however files meet in a unit.
Q_DECLARE_METATYPE(quarnel::Value)
Q_DECLARE_METATYPE(quarnel::List)
Q_DECLARE_METATYPE(quarnel::Map)
Q_DECLARE_METATYPE(std::optional<quarnel::Map>)
Q_DECLARE_METATYPE(quarnel::Filter)
Q_DECLARE_METATYPE(quarnel::Finder)
Q_DECLARE_METATYPE(quarnel::DateTime)
Q_DECLARE_METATYPE(std::optional<quarnel::DateTime>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<QVariant>)
