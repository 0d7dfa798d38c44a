#pragma once

#include "domain/models/catalog/catalog_item.h"
#include "domain/models/catalog/promo.h"

#include <QString>
#include <optional>
#include <vector>

namespace velto {

class VeltoStore;

// "% en artículo", "% en el ticket", "Nx1 / 2x1": the kind in lists and menus, and the name of a
// promotion saved without one.
QString promoKindLabel(PromoKind kind);
// The icon of the kind in the list: a percent sign, a long receipt, a figure two.
QString promoKindIcon(PromoKind kind);

// The articles a promotion may be on: the active products and bundles of the business kind, in name
// order. The first of them is the article of the quick templates.
std::vector<CatalogItem> promoArticleChoices(const VeltoStore& store);

// Whether the promotion is active and inside its dates now.
bool promoIsLive(const Promo& promo);

// The row's second line: the kind, the article's name, the percent or buy×pay and "pausa" while it is
// not live, joined with " · ".
QString promoSubtitle(const VeltoStore& store, const Promo& promo);

// A promotion of a quick template: a new id, active, 2×1 amounts, exclusive, no dates.
Promo quickPromo(PromoKind kind, const QString& name, const std::optional<QString>& itemId = std::nullopt,
                 double percent = 0);

// What the promotion dialog holds when "Guardar" is pressed.
struct PromoFormValues {
    QString name;
    PromoKind kind = PromoKind::nx1;
    // The article chosen in the menu; none while untouched on a new promotion.
    std::optional<QString> articleId;
    QString percentText;
    QString buyText;
    QString payText;
    bool active = true;
};

// The promotion the dialog saves: the existing one (or a new one) with the dialog's values; unreadable
// numbers take their defaults (percent 0, buy 2, pay 1).
Promo promoFromForm(const std::optional<Promo>& existing, const PromoFormValues& values,
                    const std::vector<CatalogItem>& articleChoices);

} // namespace velto
