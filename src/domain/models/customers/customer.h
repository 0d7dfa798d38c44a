#pragma once

#include "core/date_time.h"
#include "domain/enums/crm_enums.h"
#include "domain/enums/money_currency.h"

#include <optional>
#include <vector>

namespace velto {

// A price rule of one customer for one catalogue item; only the fields of its kind are filled.
class CustomerProductPriceRule {
public:
    QString itemId;
    CustomerPriceRuleKind kind = CustomerPriceRuleKind::priceList;
    std::optional<QString> priceListId;
    std::optional<double> fixedPrice;
    std::optional<MoneyCurrency> fixedCurrency;
    std::optional<double> discountPercent;

    static CustomerProductPriceRule fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;

    bool operator==(const CustomerProductPriceRule&) const = default;
};

class Customer {
public:
    QString id;
    QString name;
    std::optional<QString> phone;
    std::optional<QString> email;
    std::optional<QString> addressLine1;
    std::optional<QString> addressLine2;
    std::optional<QString> neighborhood; // colonia
    std::optional<QString> city;
    std::optional<QString> state;
    QString country = QStringLiteral("MEX");
    bool isProspect = false;
    std::optional<QString> notes;
    std::optional<QString> rfc;
    std::optional<QString> legalName; // exact fiscal name
    std::optional<QString> fiscalZip;
    std::optional<QString> taxRegime;
    std::optional<QString> cfdiUse;
    qint64 loyaltyPoints = 0;
    std::optional<QString> defaultPriceListId;
    std::optional<DateTime> birthday;
    DateTime relationshipStartedAt; // whoever creates a customer sets it
    ContactChannel preferredChannel = ContactChannel::whatsapp;
    bool allowAppointmentMessages = true;
    bool allowOffers = false;
    bool allowSpecialMoments = false;
    bool allowServiceChat = true;
    bool doNotContact = false;
    qint64 serverVersion = 0; // last version agreed with the cloud; 0 when never synced
    std::vector<CustomerProductPriceRule> productPriceRules;

    // `readAt` stands in for a date that is missing or not a date.
    static Customer fromMap(const quarnel::Map& map, const DateTime& readAt);
    quarnel::Map toMap() const;
};

} // namespace velto
