#pragma once

#include "core/date_time.h"

#include <QHash>
#include <QStringList>
#include <optional>

namespace velto {

// The lot a received line becomes.
struct ReceivedLot {
    QString code{};
    std::optional<DateTime> expiresAt{};
};

// What arrives for a purchase order. Everything is keyed by the position of the order line it
// arrives for, so two lines of the same article are received apart.
struct OrderReceipt {
    QString warehouseId{};
    // None or empty: the warehouse's default location.
    std::optional<QString> locationId{};
    // Quantity per order line, in that line's purchase unit; 0 or less receives nothing.
    QHash<qsizetype, double> quantities{};
    // Lot of lot-tracked lines and serial numbers of serial-tracked lines.
    QHash<qsizetype, ReceivedLot> lots{};
    QHash<qsizetype, QStringList> serials{};
    // The user asks to accept more than is pending.
    bool allowOverage = false;
};

// The lots and serial numbers a direct receipt's lines bring, by the line's position on the receipt.
struct LineTracking {
    QHash<qsizetype, ReceivedLot> lots{};
    QHash<qsizetype, QStringList> serials{};
};

} // namespace velto
