#pragma once

#include "core/date_time.h"
#include "domain/enums/invoice_status.h"
#include "domain/enums/money_currency.h"
#include "domain/models/invoices/fiscal_concept_snapshot.h"

#include <optional>
#include <vector>

namespace velto {

// The CFDI 4.0 document data prepared for one ticket.
class Invoice {
public:
    QString id;
    QString saleId;
    DateTime createdAt;
    qint64 folio = 0; // shown as "F" and the number
    QString uuid;     // fiscal folio given by stamping; empty until stamped
    MoneyCurrency currency = MoneyCurrency::mxn;
    double exchangeRate = 1;
    double total = 0;
    double totalMxn = 0;
    QString issuerRfc;
    QString issuerName;
    std::optional<QString> issuerZip;
    std::optional<QString> issuerRegime;
    QString receptorRfc = QStringLiteral("XAXX010101000");
    QString receptorName = QStringLiteral("Publico en general");
    std::optional<QString> receptorZip;
    std::optional<QString> receptorRegime;
    QString cfdiUse = QStringLiteral("G03");
    QString paymentMethod = QStringLiteral("PUE"); // "PUE" or "PPD"
    QString paymentForm = QStringLiteral("99");    // "99" is still to be defined
    std::optional<QString> email;
    InvoiceStatus status = InvoiceStatus::draft;
    std::optional<CfdiCancelReason> cancelReason;
    std::optional<DateTime> cancelledAt;
    std::optional<QString> cancelledByName;
    std::optional<QString> substituteUuid; // the replacing document (motive 01)
    QString documentKind = QStringLiteral("nominative");
    std::optional<QString> cloudDocumentId;
    std::optional<QString> idempotencyKey;
    std::optional<DateTime> stampedAt;
    std::vector<FiscalConceptSnapshot> concepts;

    bool isStamped() const;

    static Invoice fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;
};

} // namespace velto
