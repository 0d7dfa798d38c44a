#pragma once

#include "core/date_time.h"
#include "domain/enums/money_currency.h"
#include "domain/enums/sale_enums.h"
#include "domain/models/sales/sale_line.h"
#include "domain/models/sales/sale_payment.h"

#include <optional>
#include <vector>

namespace velto {

// One charged ticket, or a return (isReturn with originalSaleId).
class Sale {
public:
    QString id;
    DateTime createdAt;
    QString deviceId;
    std::vector<SaleLine> lines;
    std::vector<SalePayment> payments;
    double total = 0;    // in currency, after all discounts
    qint64 ticketNo = 0; // 0: none
    double discountMxn = 0;
    std::optional<double> received;
    std::optional<double> change;
    std::optional<QString> customerId;
    std::optional<QString> appointmentId;
    std::optional<QString> cashSessionId;
    std::optional<QString> userId;
    std::optional<QString> userName;
    MoneyCurrency currency = MoneyCurrency::mxn;
    double exchangeRate = 1; // pesos per dollar; 1 when the ticket involved no dollars
    FxBook exchangeBook = FxBook::internal;
    double dofRate = 1;             // the official rate known at the time, whichever book was used
    std::optional<double> totalMxn; // older tickets have none
    TicketFiscalStatus fiscalStatus = TicketFiscalStatus::none;
    std::optional<QString> invoiceId;
    TicketPrintStatus ticketPrintStatus = TicketPrintStatus::pending;
    SaleInvoiceStatus invoiceStatus = SaleInvoiceStatus::notRequested;
    bool voided = false;
    std::optional<QString> voidReason;
    std::optional<DateTime> voidedAt;
    std::optional<QString> voidedByName;
    bool isReturn = false;
    std::optional<QString> originalSaleId;

    // The total in pesos: as charged when known, else derived from total and exchangeRate.
    double mxnTotal() const;
    // mxnTotal, negative for a return.
    double signedMxnTotal() const;
    // The ticket number, or the first eight characters of the id in upper case when there is none.
    QString folio() const;

    static Sale fromMap(const quarnel::Map& map);
    // totalMxn is written from mxnTotal, so an older ticket gains its derived peso total.
    quarnel::Map toMap() const;
};

} // namespace velto
