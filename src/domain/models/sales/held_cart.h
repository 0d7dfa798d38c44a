#pragma once

#include "core/date_time.h"
#include "domain/enums/money_currency.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace velto {

// The price a line of a quote's or an opportunity's ticket was agreed at, kept so that the line is
// not priced again when its ticket is opened.
class AgreedPrice {
public:
    QString name; // the line's name on the ticket
    double price = 0;
    MoneyCurrency currency = MoneyCurrency::mxn;
    QString source;

    static AgreedPrice fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;

    bool operator==(const AgreedPrice&) const = default;
};

class HeldCartLine {
public:
    QString itemId;
    double qty = 0;
    std::optional<QString> lotId;
    QStringList serialIds;
    std::optional<AgreedPrice> agreed; // none: priced again at today's prices

    static HeldCartLine fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;

    bool operator==(const HeldCartLine&) const = default;
};

// A suspended ticket: a parked account or a kiosk order. It keeps the appointment, quote or opportunity
// the ticket charges, and the agreed prices of a quote's or an opportunity's lines; other lines are
// priced again when it is opened.
class HeldCart {
public:
    QString id;
    DateTime heldAt;
    QString label;
    std::optional<QString> customerId;
    std::vector<HeldCartLine> lines;
    double manualDiscountMxn = 0;
    qint64 loyaltyRedeem = 0; // points the customer redeems
    MoneyCurrency currency = MoneyCurrency::mxn;
    FxBook fxBook = FxBook::internal;
    bool kioskOrder = false;
    std::optional<qint64> folio; // the kiosk order number
    std::optional<QString> appointmentId;
    std::optional<QString> quoteId;
    std::optional<QString> opportunityId;
    // When the appointment, quote or opportunity was put on the ticket: a charge of it made since
    // then elsewhere is not made twice.
    std::optional<DateTime> linkedAt;

    static HeldCart fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;
};

} // namespace velto
