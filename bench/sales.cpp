/*
 * Generates sales that depend only on their number and writes them straight to a file in the
 * database's line format. writeSalesFile puts the header first, then one record line per sale,
 * collecting them in a buffer so that memory stays bounded however many there are. saleKey serves
 * both as the record key and as the id inside the map, which keeps the two equal.
 */
#include "sales.h"

#include "quarnel/api/meta.h"
#include "quarnel/record_lines.h"

#include <QFile>
#include <QStringList>
#include <stdexcept>

using namespace quarnel;

namespace bench {

Map saleMap(qint64 n) {
    const auto text = [](const char* prefix, qint64 value) {
        return QString::fromUtf8(prefix) + QString::number(value);
    };
    // Prices run from 10 to 259.75 in steps of a quarter, which a double holds exactly. Sale 42
    // has price 20.5 and quantity 3, so its two lines make a subtotal of 123.
    const double price = 10.0 + double(n % 1000) / 4.0;
    const double quantity = double(1 + n % 5);
    const auto line = [&](qint64 item) {
        return Value(Map{{QStringLiteral("itemId"), text("art-", item)},
                         {QStringLiteral("nombre"), text("Artículo de prueba ", item)},
                         {QStringLiteral("cantidad"), quantity},
                         {QStringLiteral("unidad"), QStringLiteral("pza")},
                         {QStringLiteral("precio"), price},
                         {QStringLiteral("descuento"), 0.0},
                         {QStringLiteral("importe"), price * quantity}});
    };
    const double subtotal = 2 * price * quantity;
    // The repeated entry weights the choice: of five consecutive sales three are paid, one is
    // pending and one is cancelled.
    static const QStringList states{QStringLiteral("pagada"), QStringLiteral("pagada"),
                                    QStringLiteral("pagada"), QStringLiteral("pendiente"),
                                    QStringLiteral("cancelada")};
    // The multipliers scatter the references while keeping them repeatable: sale 42 gets customer
    // 2598 and articles 42 and 102. As 7919 and 5000 share no factor, 5000 consecutive sales have
    // 5000 different customers. When n is a multiple of 10, both lines name the same article.
    return Map{{QStringLiteral("id"), saleKey(n)},
               {QStringLiteral("folio"), text("A-", n)},
               {QStringLiteral("fecha"), QStringLiteral("2024-03-%1T10:%2:00.000")
                                             .arg(1 + n % 28, 2, 10, QLatin1Char('0'))
                                             .arg(n % 60, 2, 10, QLatin1Char('0'))},
               {QStringLiteral("cajeroId"), text("usuario-", n % 7)},
               {QStringLiteral("clienteId"), text("cliente-", (n * 7919) % 5000)},
               {QStringLiteral("clienteNombre"), text("Cliente ", (n * 7919) % 5000)},
               {QStringLiteral("estado"), states[n % states.size()]},
               {QStringLiteral("moneda"), QStringLiteral("MXN")},
               {QStringLiteral("lineas"), List{line(n % 300), line((n * 31) % 300)}},
               {QStringLiteral("subtotal"), subtotal},
               {QStringLiteral("iva"), subtotal * 0.16},
               {QStringLiteral("total"), subtotal * 1.16},
               {QStringLiteral("pagos"), List{Map{{QStringLiteral("metodo"), QStringLiteral("cash")},
                                                  {QStringLiteral("monto"), subtotal * 1.16}}}},
               {QStringLiteral("notas"), QString()},
               {QStringLiteral("facturada"), false}};
}

// The zero padding makes text order match numeric order up to 99,999,999.
QString saleKey(qint64 n) {
    return QStringLiteral("venta-%1").arg(n, 8, 10, QLatin1Char('0'));
}

void writeSalesFile(const QString& path, qint64 count) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the sales file");
    QByteArray lines = headerLine(Meta{1, 1, std::nullopt}) + '\n';
    for (qint64 n = 0; n < count; ++n) {
        const Value sale(saleMap(n));
        appendRecordLine(lines, salesStore, Value(saleKey(n)), &sale);
        lines += '\n';
        // Writes once the buffer passes 16 MiB, and at the last sale so that the remainder is not
        // lost.
        if (lines.size() > (1 << 24) || n + 1 == count) {
            if (file.write(lines) != lines.size())
                throw std::runtime_error("cannot write the sales file");
            lines.clear();
        }
    }
}

} // namespace bench
