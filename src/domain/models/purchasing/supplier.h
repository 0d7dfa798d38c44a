#pragma once

#include "quarnel/api/value.h"

#include <optional>

namespace velto {

// The master data of one supplier. An inactive supplier is left out of new purchase plans.
struct Supplier {
    QString id{};
    QString name{};
    std::optional<QString> phone{};
    std::optional<QString> email{};
    std::optional<QString> rfc{};
    std::optional<QString> legalName{};
    std::optional<QString> fiscalZip{};
    std::optional<QString> taxRegime{};
    std::optional<QString> contactName{};
    std::optional<QString> website{};
    std::optional<QString> addressLine1{};
    std::optional<QString> addressLine2{};
    std::optional<QString> neighborhood{};
    std::optional<QString> city{};
    std::optional<QString> state{};
    QString country = QStringLiteral("MEX");
    // Credit days.
    std::optional<qint64> paymentTermsDays{};
    std::optional<QString> notes{};
    bool active = true;

    static Supplier fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;
};

} // namespace velto
