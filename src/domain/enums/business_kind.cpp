/*
 * Reads a business kind from its stored name, guesses one from an article's SKU, and tells which
 * kinds take appointments. The guess uses a table built on the first call and shared by later
 * ones.
 */
#include "domain/enums/business_kind.h"

#include <QHash>
#include <QStringList>
#include <utility>

namespace velto {

std::optional<BusinessKind> parseBusinessKind(QStringView text) {
    return businessKindNames.find(text);
}

BusinessKind inferItemGiro(const QString& sku) {
    // The SKUs of the built-in demo articles; no SKU belongs to two kinds.
    static const QHash<QString, BusinessKind> demoSkus = [] {
        // Codes must be written in upper case, because the lookup upper-cases the SKU before
        // comparing.
        const std::pair<BusinessKind, QStringList> lists[] = {
            {BusinessKind::salon, {"CORTE", "FACIAL", "MANI", "JABON"}},
            {BusinessKind::clinic, {"CONSULTA", "LIMPIEZA"}},
            {BusinessKind::restaurant, {"TACOS", "QUESA", "AGUAJ", "REFRESCO", "FLAN", "RESERVA"}},
            {BusinessKind::cafe, {"CAFE", "CAPPU", "PANINI", "PASTEL", "CAFERES"}},
            {BusinessKind::boutique, {"BLUSA", "JEANS", "VESTIDO"}},
            {BusinessKind::workshop, {"DIAG", "ACEITE", "BALATA"}},
            {BusinessKind::pharmacy, {"PARAC", "SUERO", "VITA", "GASA"}},
        };
        QHash<QString, BusinessKind> kinds;
        for (const auto& [kind, skus] : lists) {
            for (const QString& code : skus)
                kinds.insert(code, kind);
        }
        return kinds;
    }();
    // The whole SKU must match: "corte" becomes "CORTE" and gives salon, while "CORTE2" falls back
    // to retail.
    return demoSkus.value(sku.toUpper(), BusinessKind::retail);
}

bool usesAppointments(BusinessKind kind) {
    // Without a default label, compilers can warn when a new kind is placed in neither group.
    switch (kind) {
    case BusinessKind::retail:
    case BusinessKind::pharmacy:
    case BusinessKind::boutique:
        return false;
    case BusinessKind::restaurant:
    case BusinessKind::cafe:
    case BusinessKind::salon:
    case BusinessKind::clinic:
    case BusinessKind::workshop:
        return true;
    }
    return false;
}

} // namespace velto
