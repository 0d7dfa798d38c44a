#pragma once

#include "core/date_time.h"
#include "domain/enums/promo_kind.h"
#include "quarnel/api/value.h"

#include <optional>

namespace velto {

class Promo {
public:
    QString id;
    QString name;
    PromoKind kind = PromoKind::percentItem;
    bool active = true;
    std::optional<QString> itemId; // none: every line of the ticket
    double percent = 0;            // applied as percent ÷ 100 of the amount
    qint64 buyQty = 2;
    qint64 payQty = 1;
    // Either bound may be open; the bounds themselves are inside the window.
    std::optional<DateTime> startsAt;
    std::optional<DateTime> endsAt;
    bool exclusive = true; // of the exclusive promotions only the largest discount counts

    // Active and `moment` lies within the window.
    bool isLiveAt(const DateTime& moment) const;

    static Promo fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;
};

} // namespace velto
