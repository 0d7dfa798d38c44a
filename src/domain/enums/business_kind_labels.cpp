/*
 * Gives each business kind its Spanish name and a one-line description for the user, through two
 * switches over the same enum. A new kind needs a case in both, plus an entry in allBusinessKinds
 * if pickers are to list it.
 */
#include "domain/enums/business_kind_labels.h"

namespace velto {

QString businessKindLabel(BusinessKind kind) {
    switch (kind) {
    case BusinessKind::retail:
        return QStringLiteral("Tienda / abarrotes");
    case BusinessKind::pharmacy:
        return QStringLiteral("Farmacia");
    case BusinessKind::boutique:
        return QStringLiteral("Boutique / ropa");
    case BusinessKind::restaurant:
        return QStringLiteral("Restaurante");
    case BusinessKind::cafe:
        return QStringLiteral("Café / cafetería");
    case BusinessKind::salon:
        return QStringLiteral("Estética / barbería");
    case BusinessKind::clinic:
        return QStringLiteral("Clínica / consultorio");
    case BusinessKind::workshop:
        return QStringLiteral("Taller / refacciones");
    }
    // Reached only by a value that is no enumerator, such as one cast from an integer; the caller
    // then gets a null string.
    return {};
}

QString businessKindDescription(BusinessKind kind) {
    // There is no default label here or in businessKindLabel, so compilers can warn about a kind
    // left without text.
    switch (kind) {
    case BusinessKind::retail:
        return QStringLiteral("Caja, inventario y clientes. Sin citas ni mesas.");
    case BusinessKind::pharmacy:
        return QStringLiteral("Medicamentos, stock bajo y caducidad simple.");
    case BusinessKind::boutique:
        return QStringLiteral("Prendas, stock y clientes frecuentes.");
    case BusinessKind::restaurant:
        return QStringLiteral("Menú, mesas, meseros y reservas.");
    case BusinessKind::cafe:
        return QStringLiteral("Barra, mesas, baristas y reservas ligeras.");
    case BusinessKind::salon:
        return QStringLiteral("Agenda, sillones/cabinas, servicios y productos.");
    case BusinessKind::clinic:
        return QStringLiteral("Agenda, consultorios y cobro de consultas.");
    case BusinessKind::workshop:
        return QStringLiteral("Órdenes, bahías, refacciones y cobro.");
    }
    return {};
}

} // namespace velto
