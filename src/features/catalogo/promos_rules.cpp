/*
 * Gathers the promotion rules shared by the list, the quick templates and the dialog, as free
 * functions that keep no state and save nothing. promoFromForm starts a new promotion from
 * quickPromo, so both ways of creating one share their defaults, and promoSubtitle builds on
 * promoKindLabel and promoIsLive. Liveness is read from the clock at the call, so such results
 * hold for that moment.
 */
#include "features/catalogo/promos_rules.h"

#include "core/clock.h"
#include "core/decimal_text.h"
#include "core/ids.h"
#include "data/store/velto_store.h"

#include <cmath>

namespace velto {

// The switch has no default, which lets a compiler warn about a kind added without a label; nx1
// breaks out to the final return, which also gives the function a value after the switch.
QString promoKindLabel(PromoKind kind) {
    switch (kind) {
    case PromoKind::percentItem:
        return QStringLiteral("% en artículo");
    case PromoKind::percentTicket:
        return QStringLiteral("% en el ticket");
    case PromoKind::nx1:
        break;
    }
    return QStringLiteral("Nx1 / 2x1");
}

QString promoKindIcon(PromoKind kind) {
    switch (kind) {
    case PromoKind::percentItem:
        return QStringLiteral("percent");
    case PromoKind::percentTicket:
        return QStringLiteral("receipt_long");
    case PromoKind::nx1:
        break;
    }
    return QStringLiteral("looks_two");
}

std::vector<CatalogItem> promoArticleChoices(const VeltoStore& store) {
    std::vector<CatalogItem> choices;
    // Keeps the store's order while filtering, which matters because the quick templates and
    // promoFromForm take the front element as the default article.
    for (CatalogItem& item : store.catalogItems()) {
        if (item.kind == ItemKind::product || item.kind == ItemKind::bundle)
            choices.push_back(std::move(item));
    }
    return choices;
}

bool promoIsLive(const Promo& promo) {
    return promo.isLiveAt(now());
}

QString promoSubtitle(const VeltoStore& store, const Promo& promo) {
    QStringList parts{promoKindLabel(promo.kind)};
    // An id the store no longer resolves just drops the article part; the rest of the subtitle is
    // still built.
    if (promo.itemId) {
        if (const CatalogItem* item = store.itemById(*promo.itemId))
            parts.append(item->name);
    }
    // Buy 2 and pay 1 read "2×1"; other kinds show a whole percent, so 12.5 reads "13%" although
    // the stored value keeps its decimals.
    if (promo.kind == PromoKind::nx1)
        parts.append(QStringLiteral("%1×%2").arg(promo.buyQty).arg(promo.payQty));
    else
        parts.append(QString::number(std::round(promo.percent), 'f', 0) + u'%');
    if (!promoIsLive(promo))
        parts.append(QStringLiteral("pausa"));
    // An empty part, such as an article without a name, would otherwise leave two separators in a
    // row.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" · "));
}

Promo quickPromo(PromoKind kind, const QString& name, const std::optional<QString>& itemId, double percent) {
    Promo promo;
    promo.id = newUuid();
    promo.name = name;
    promo.kind = kind;
    promo.itemId = itemId;
    promo.percent = percent;
    promo.active = true;
    promo.buyQty = 2;
    promo.payQty = 1;
    promo.exclusive = true;
    return promo;
}

Promo promoFromForm(const std::optional<Promo>& existing, const PromoFormValues& values,
                    const std::vector<CatalogItem>& articleChoices) {
    // An existing promotion keeps its id and whatever the form does not hold, such as its
    // exclusive flag; the lines below overwrite the rest.
    Promo promo = existing.value_or(quickPromo(values.kind, QString()));
    const QString name = values.name.trimmed();
    promo.name = name.isEmpty() ? promoKindLabel(values.kind) : name;
    promo.kind = values.kind;
    promo.active = values.active;
    // A ticket promotion drops its article even if one was chosen before the kind changed.
    // Otherwise the chosen article wins, then the first choice, then none. The existing
    // promotion's own article is not consulted, so the caller must pass it in articleId to keep
    // it.
    if (values.kind == PromoKind::percentTicket)
        promo.itemId.reset();
    else if (values.articleId)
        promo.itemId = values.articleId;
    else if (!articleChoices.empty())
        promo.itemId = articleChoices.front().id;
    else
        promo.itemId.reset();
    promo.percent = parseDecimalText(values.percentText).value_or(0);
    promo.buyQty = parseIntegerText(values.buyText.trimmed()).value_or(2);
    promo.payQty = parseIntegerText(values.payText.trimmed()).value_or(1);
    return promo;
}

} // namespace velto
