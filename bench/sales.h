#pragma once

#include "quarnel/api/value.h"

#include <QString>

namespace bench {

inline const QString salesStore = QStringLiteral("sales");

// A sale as the point of sale keeps it: about 600 bytes of JSON.
quarnel::Map saleMap(qint64 n);
// "venta-00000042": the record key and the sale's id.
QString saleKey(qint64 n);

// Writes a database file of `count` sales directly as lines, without holding them in a database.
void writeSalesFile(const QString& path, qint64 count);

} // namespace bench
