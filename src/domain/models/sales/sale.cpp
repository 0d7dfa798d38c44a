/*
 * Converts a ticket to and from its stored map and works out its peso total, its signed amount and
 * its printed number. The lines and payments lists are required, while most later details have
 * fallbacks. The peso total links reading and writing: toMap stores the computed figure, and once
 * it is read back that figure takes precedence over a new conversion.
 */
#include "domain/models/sales/sale.h"

#include "core/rounding.h"
#include "domain/support/map_reader.h"

namespace velto {

// A stored peso total wins over the other fields, so changing total or exchangeRate on a sale that
// has totalMxn does not change the result.
double Sale::mxnTotal() const {
    if (totalMxn)
        return *totalMxn;
    if (currency == MoneyCurrency::mxn)
        return total;
    // The rate is pesos per unit of the ticket's currency: 10.99 USD at 17.25 is 189.5775, rounded
    // to 189.58 MXN.
    return roundMoney(total * exchangeRate);
}

// Returns keep a positive total and are negated here, so that sums over sales and returns net out:
// a return of 250 counts as -250.
double Sale::signedMxnTotal() const {
    return isReturn ? -mxnTotal() : mxnTotal();
}

// Ticket number 42 gives "42". A sale without a number, read as 0, shows the start of its id
// instead: "a1b2c3d4-77" gives "A1B2C3D4". An id shorter than eight characters is used whole.
QString Sale::folio() const {
    return ticketNo > 0 ? QString::number(ticketNo) : id.left(8).toUpper();
}

Sale Sale::fromMap(const Map& map) {
    const MapReader r(map);
    Sale sale;
    sale.id = r.text(u"id");
    sale.createdAt = r.dateTime(u"createdAt");
    sale.deviceId = r.text(u"deviceId");
    sale.lines = recordsOf<SaleLine>(u"lines", r.list(u"lines"));
    sale.payments = recordsOf<SalePayment>(u"payments", r.list(u"payments"));
    sale.total = r.number(u"total");
    sale.ticketNo = r.optInteger(u"ticketNo", 0);
    sale.discountMxn = r.optNumber(u"discountMxn", 0);
    sale.received = r.optNumberOrNone(u"received");
    sale.change = r.optNumberOrNone(u"change");
    sale.customerId = r.optTextOrNone(u"customerId");
    sale.appointmentId = r.optTextOrNone(u"appointmentId");
    sale.cashSessionId = r.optTextOrNone(u"cashSessionId");
    sale.userId = r.optTextOrNone(u"userId");
    sale.userName = r.optTextOrNone(u"userName");
    sale.currency = readCurrency(r.raw(u"currency"));
    // With a missing rate, 1 leaves a converted amount equal to the total, where 0 would wipe it
    // out.
    sale.exchangeRate = r.optNumber(u"exchangeRate", 1);
    sale.exchangeBook = readFxBook(r.raw(u"exchangeBook"));
    // Must follow exchangeRate, which is its fallback: a sale at 17.25 without its own dofRate
    // gets 17.25.
    sale.dofRate = r.optNumber(u"dofRate", sale.exchangeRate);
    sale.totalMxn = r.optNumberOrNone(u"totalMxn");
    sale.fiscalStatus = r.lenientEnum(u"fiscalStatus", ticketFiscalStatusNames, TicketFiscalStatus::none);
    sale.invoiceId = r.optTextOrNone(u"invoiceId");
    // A stored ticket without a print status was handled long ago; only new tickets start pending.
    sale.ticketPrintStatus =
        r.lenientEnum(u"ticketPrintStatus", ticketPrintStatusNames, TicketPrintStatus::skipped);
    // An unknown or missing name reads as not requested instead of failing the ticket.
    sale.invoiceStatus =
        r.lenientEnum(u"invoiceStatus", saleInvoiceStatusNames, SaleInvoiceStatus::notRequested);
    sale.voided = r.optBool(u"voided", false);
    sale.voidReason = r.optTextOrNone(u"voidReason");
    // The voided flag is stored separately, so a voided sale whose date text cannot be parsed
    // stays voided, with no date.
    sale.voidedAt = optLenientDateTime(r, u"voidedAt");
    sale.voidedByName = r.optTextOrNone(u"voidedByName");
    sale.isReturn = r.optBool(u"isReturn", false);
    sale.originalSaleId = r.optTextOrNone(u"originalSaleId");
    return sale;
}

// Writes mxnTotal() under "totalMxn", not the optional field, so a sale that had none gets a fixed
// peso total on its first write.
Map Sale::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("createdAt"), createdAt)
        .add(QStringLiteral("deviceId"), deviceId)
        .add(QStringLiteral("lines"), mapsOf(lines))
        .add(QStringLiteral("payments"), mapsOf(payments))
        .add(QStringLiteral("total"), total)
        .add(QStringLiteral("ticketNo"), ticketNo)
        .add(QStringLiteral("discountMxn"), discountMxn)
        .add(QStringLiteral("received"), received)
        .add(QStringLiteral("change"), change)
        .add(QStringLiteral("customerId"), customerId)
        .add(QStringLiteral("appointmentId"), appointmentId)
        .add(QStringLiteral("cashSessionId"), cashSessionId)
        .add(QStringLiteral("userId"), userId)
        .add(QStringLiteral("userName"), userName)
        .add(QStringLiteral("currency"), moneyCurrencyNames.name(currency))
        .add(QStringLiteral("exchangeRate"), exchangeRate)
        .add(QStringLiteral("exchangeBook"), fxBookNames.name(exchangeBook))
        .add(QStringLiteral("dofRate"), dofRate)
        .add(QStringLiteral("totalMxn"), mxnTotal())
        .add(QStringLiteral("fiscalStatus"), ticketFiscalStatusNames.name(fiscalStatus))
        .add(QStringLiteral("invoiceId"), invoiceId)
        .add(QStringLiteral("ticketPrintStatus"), ticketPrintStatusNames.name(ticketPrintStatus))
        .add(QStringLiteral("invoiceStatus"), saleInvoiceStatusNames.name(invoiceStatus))
        .add(QStringLiteral("voided"), voided)
        .add(QStringLiteral("voidReason"), voidReason)
        .add(QStringLiteral("voidedAt"), voidedAt)
        .add(QStringLiteral("voidedByName"), voidedByName)
        .add(QStringLiteral("isReturn"), isReturn)
        .add(QStringLiteral("originalSaleId"), originalSaleId)
        .take();
}

} // namespace velto
