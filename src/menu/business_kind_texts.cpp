/*
 * Holds the name and short description under which each listed kind of business is presented, in
 * one fixed table. businessKindLabel() looks names up in that same table, so a text is changed in
 * one place.
 */
#include "menu/business_kind_texts.h"

#include <algorithm>

namespace velto {

const std::vector<BusinessKindText>& businessKindTexts() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. Initialisation of a local static is thread-safe, and const keeps the table from
    // changing afterwards.
    static const std::vector<BusinessKindText> texts{
        {BusinessKind::retail, QStringLiteral("Tienda / abarrotes"),
         QStringLiteral("Caja, inventario y clientes. Sin citas ni mesas.")},
        {BusinessKind::pharmacy, QStringLiteral("Farmacia"),
         QStringLiteral("Medicamentos, stock bajo y caducidad simple.")},
        {BusinessKind::boutique, QStringLiteral("Boutique / ropa"),
         QStringLiteral("Prendas, stock y clientes frecuentes.")},
        {BusinessKind::restaurant, QStringLiteral("Restaurante"),
         QStringLiteral("Menú, mesas, meseros y reservas.")},
        {BusinessKind::cafe, QStringLiteral("Café / cafetería"),
         QStringLiteral("Barra, mesas, baristas y reservas ligeras.")},
        {BusinessKind::salon, QStringLiteral("Estética / barbería"),
         QStringLiteral("Agenda, sillones/cabinas, servicios y productos.")},
        {BusinessKind::clinic, QStringLiteral("Clínica / consultorio"),
         QStringLiteral("Agenda, consultorios y cobro de consultas.")},
        {BusinessKind::workshop, QStringLiteral("Taller / refacciones"),
         QStringLiteral("Órdenes, bahías, refacciones y cobro.")},
    };
    return texts;
}

// Searches by kind instead of using the enum value as an index, so reordering the table cannot
// give a wrong name. A kind without an entry gives an empty string.
QString businessKindLabel(BusinessKind kind) {
    const auto& texts = businessKindTexts();
    const auto found = std::find_if(texts.begin(), texts.end(),
                                    [kind](const BusinessKindText& text) { return text.kind == kind; });
    return found != texts.end() ? found->label : QString();
}

} // namespace velto
