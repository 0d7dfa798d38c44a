#pragma once

#include "domain/enums/money_currency.h"

#include <QString>
#include <optional>

namespace velto {

// The receptor's data and the currency of a document requested for a ticket, as typed or taken from
// the customer; the store normalises them when it builds the document.
struct InvoiceRequest {
    QString receptorRfc;
    QString receptorName; // blank: the general public
    QString receptorZip;
    std::optional<QString> receptorRegime;
    QString cfdiUse;
    QString email;
    MoneyCurrency currency = MoneyCurrency::mxn;
};

// Why a document cannot go to this receptor RFC as typed; none when it can.
std::optional<QString> receptorRfcRefusal(const QString& typedRfc);

} // namespace velto
