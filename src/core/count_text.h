#pragma once

#include <QString>
#include <QStringView>

namespace velto {

// The words that agree with a count: `one` for exactly one, `other` for any other count, zero included.
QString forCount(qint64 count, QStringView one, QStringView other);
// A count and its noun as every text writes them: "1 artículo", "0 artículos", "2 órdenes de compra".
QString countText(qint64 count, QStringView singular, QStringView plural);

// Whether a quantity, as written, takes the singular: "1" and "-1" do; "0", "2" and "1.5" do not.
bool readsAsOne(QStringView quantity);
// The words that agree with a written quantity: `one` after "1" ("1 disponible"), `other` after any
// other ("2.5 disponibles").
QString forQuantity(QStringView quantity, QStringView one, QStringView other);

} // namespace velto
