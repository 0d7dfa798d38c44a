/*
 * Small calculations and Spanish texts for receiving a purchase line, kept as free functions
 * without shared state. Typed text becomes a number or a list of serials, serialsWanted turns a
 * quantity into a count through lineFactor, and serialsHint sets that count beside the number
 * already typed.
 */
#include "features/compras/receive_rules.h"

#include "core/count_text.h"
#include "core/decimal_text.h"
#include "features/compras/purchase_texts.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace velto {

QStringList parseSerialsText(QStringView text) {
    static const QRegularExpression separators(QStringLiteral("[\\n,;]+"));
    QStringList serials;
    // For "A1, ,B2" the blank between the commas splits the run of separators, so a piece of one
    // space comes out; trimming empties it and it is dropped.
    for (const QString& piece : text.toString().split(separators)) {
        if (const QString serial = piece.trimmed(); !serial.isEmpty())
            serials.append(serial);
    }
    return serials;
}

double typedQuantity(QStringView text) {
    return parseDecimalText(text).value_or(0);
}

double lineFactor(const PurchaseLine& line) {
    return line.purchaseUnitToBase && *line.purchaseUnitToBase > 0 ? *line.purchaseUnitToBase : 1.0;
}

qint64 serialsWanted(const PurchaseLine& line, double quantity) {
    // With 1.25 units at a factor of 2 the sum is 2.5 + 0.5 and the floor gives 3; 0.4 at factor 1
    // gives 0.
    return static_cast<qint64>(std::floor(quantity * lineFactor(line) + 0.5));
}

QString serialsHint(const PurchaseLine& line, double quantity, qsizetype typed) {
    if (quantity <= 0)
        return QStringLiteral("Una serie = una unidad");
    return QString::number(typed) + QStringLiteral(" de ") +
           countText(serialsWanted(line, quantity), u"serie", u"series");
}

QString expiryButtonText(const std::optional<DateTime>& expiry, bool perishable) {
    if (expiry)
        return QStringLiteral("Caduca ") + expiry->date().toString(QStringLiteral("dd/MM/yyyy"));
    return perishable ? QStringLiteral("Caducidad (obligatoria)") : QStringLiteral("Caducidad (opcional)");
}

QString initialReceiveText(const PurchaseLine& line) {
    // A line received beyond its order counts as 0 pending. The inner max keeps the upper bound
    // from falling below 0, which std::clamp requires.
    const double pending = std::clamp(line.qty - line.receivedQty, 0.0, std::max(line.qty, 0.0));
    return pending > 0 ? comprasQuantity(pending) : QString();
}

} // namespace velto
