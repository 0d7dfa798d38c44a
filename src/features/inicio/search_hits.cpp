#include "features/inicio/search_hits.h"

#include "data/store/velto_store.h"

#include <QStringMatcher>

namespace velto {

QString SearchHit::icon() const {
    return kind == Kind::article ? QStringLiteral("inventory_2") : QStringLiteral("person_outline");
}

std::vector<SearchHit> searchHits(const VeltoStore& store, const QString& text) {
    const QString query = text.trimmed().toLower();
    std::vector<SearchHit> hits;
    if (query.isEmpty())
        return hits;

    // The catalogue is the active articles of the business's kind; walked in place, since copying a
    // large one for every keystroke costs more than the search.
    const QStringMatcher matcher(query, Qt::CaseInsensitive);
    const auto holds = [&matcher](const QString& text) { return matcher.indexIn(text) >= 0; };
    const BusinessKind kind = store.settings().businessKind;
    for (const CatalogItem& item : store.lists().items) {
        if (hits.size() == maxArticleHits)
            break;
        if (item.giro != kind || !item.active)
            continue;
        if (holds(item.name) || holds(item.sku))
            hits.push_back({SearchHit::Kind::article, item.id, item.name,
                            item.sku + QStringLiteral(" · ") + item.listedPriceLabel()});
    }

    const qsizetype articles = static_cast<qsizetype>(hits.size());
    for (const Customer& customer : store.lists().customers) {
        if (static_cast<qsizetype>(hits.size()) - articles == maxCustomerHits)
            break;
        const QString phone = customer.phone.value_or(QString());
        if (holds(customer.name) || phone.contains(query))
            hits.push_back({SearchHit::Kind::customer, customer.id, customer.name,
                            phone.isEmpty() ? QStringLiteral("Cliente") : phone});
    }
    return hits;
}

} // namespace velto
