/*
 * Builds the overflow menu as data: groups of entries that depend on the signed-in user's role and
 * the store's settings. Each group has its own function, and buildVeltoOverflowMenu() decides
 * which of them appear and in what order. Nothing is cached, so subtitles that show live figures
 * are as fresh as the last build. offeredVeltoMenuItem() searches a newly built menu, which makes
 * the same conditions decide whether an entry can be found.
 */
#include "menu/velto_menu_catalog.h"

#include "core/count_text.h"
#include "data/store/velto_store.h"
#include "domain/enums/business_kind_labels.h"

#include <algorithm>

namespace velto {

namespace {

using Id = VeltoMenuItemId;
using Kind = VeltoMenuItemKind;

// The base of every entry. The two empty optionals at the end are the report and the section,
// which report() and sectionEntry() fill in. Icon names are read as Latin-1, so they must stay
// plain ASCII. Without a given kind the entry navigates.
VeltoMenuItem entry(Id id, const char* icon, const QString& title, const QString& subtitle,
                    Kind kind = Kind::navigate) {
    return {id, kind, QString::fromLatin1(icon), title, subtitle, std::nullopt, std::nullopt};
}

// Still a navigating entry; the report kind is what tells the entries that lead to reports apart.
VeltoMenuItem report(Id id, const char* icon, const QString& title, const QString& subtitle,
                     ReportKind kind) {
    VeltoMenuItem item = entry(id, icon, title, subtitle);
    item.reportKind = kind;
    return item;
}

// Like report(), but the entry carries a section of the app instead of a report.
VeltoMenuItem sectionEntry(Id id, const char* icon, const QString& title, const QString& subtitle,
                           VeltoSection section) {
    VeltoMenuItem item = entry(id, icon, title, subtitle);
    item.section = section;
    return item;
}

// The one group that appears for every user, whatever the role.
VeltoMenuSection sales(const VeltoStore& store) {
    const StoreSettings& settings = store.settings();
    VeltoMenuSection group{QStringLiteral("Ventas"), {}};
    // Kinds of business without appointments get no agenda entry. Its title comes from the store's
    // vocabulary, so it can differ between businesses.
    if (usesAppointments(settings.businessKind))
        group.items.push_back(entry(Id::agenda, "event", store.vocab().agendaLabel,
                                    QStringLiteral("Agenda, disponibilidad y confirmaciones")));
    group.items.push_back(entry(Id::seguimientos, "track_changes", QStringLiteral("Seguimientos"),
                                QStringLiteral("Oportunidades, recordatorios y momentos especiales")));
    group.items.push_back(entry(Id::corteCaja, "account_balance_wallet", QStringLiteral("Corte de caja"),
                                QStringLiteral("X · Y · Z")));
    group.items.push_back(entry(Id::tickets, "receipt_long", QStringLiteral("Tickets"),
                                QStringLiteral("Buscar, reimprimir o compartir")));
    // The subtitle is the print mode now in force, so the setting can be read without opening the
    // entry.
    group.items.push_back(entry(Id::impresionTickets, "print", QStringLiteral("Impresión de tickets"),
                                ticketPrintModeLabel(settings.ticketPrintMode)));
    group.items.push_back(entry(Id::cotizaciones, "request_quote", QStringLiteral("Cotizaciones"),
                                QStringLiteral("Presupuestos y convertir a venta")));
    return group;
}

// Takes just the flag, as nothing else in the store changes this group: eleven entries are fixed
// and three more depend on it.
VeltoMenuSection reports(bool preparesProducts) {
    VeltoMenuSection group{QStringLiteral("Reportes"), {}};
    // The assignment replaces the whole list, so the conditional entries below have to be added
    // after it. The first two entries carry no report kind, since they are made with entry().
    group.items = {
        entry(Id::asiVaTuNegocio, "insights", QStringLiteral("Así va tu negocio"),
              QStringLiteral("Resumen diario, alertas y preguntas a Velto")),
        entry(Id::velto, "auto_awesome", QStringLiteral("Velto"),
              QStringLiteral("Preguntas con números del negocio")),
        report(Id::panoramaGeneral, "dashboard", QStringLiteral("Panorama general"),
               QStringLiteral("Indicadores del periodo"), ReportKind::overview),
        report(Id::reporteVentas, "point_of_sale", QStringLiteral("Ventas"),
               QStringLiteral("Detalle, filtros y exportación"), ReportKind::sales),
        report(Id::reporteCompras, "shopping_cart", QStringLiteral("Compras"),
               QStringLiteral("Entradas, proveedores y costos"), ReportKind::purchases),
        report(Id::reporteOrdenesCompra, "assignment", QStringLiteral("Órdenes de compra"),
               QStringLiteral("Estado, proveedor y pendiente"), ReportKind::purchaseOrders),
        report(Id::kardex, "swap_vert", QStringLiteral("Kardex de inventario"),
               QStringLiteral("Movimientos, entradas y salidas"), ReportKind::kardex),
        report(Id::existenciaBodega, "warehouse", QStringLiteral("Existencia por bodega"),
               QStringLiteral("Bodega, ubicación y cantidad"), ReportKind::stockByLocation),
        report(Id::inventarioBajo, "warning_amber", QStringLiteral("Inventario bajo"),
               QStringLiteral("Artículos bajo el mínimo"), ReportKind::lowStock),
        report(Id::caducidades, "event_busy", QStringLiteral("Caducidades"),
               QStringLiteral("Lotes por vencer o caducados"), ReportKind::expiry),
        report(Id::sinMovimiento, "hourglass_empty", QStringLiteral("Sin movimiento"),
               QStringLiteral("Mercancía sin venta reciente"), ReportKind::slowMoving),
    };
    // These reports concern prepared batches and appear only while the business prepares products.
    if (preparesProducts) {
        group.items.push_back(report(Id::reporteProduccion, "soup_kitchen", QStringLiteral("Producción"),
                                     QStringLiteral("Lotes preparados, consumo y costo"),
                                     ReportKind::production));
        group.items.push_back(
            report(Id::consumoInsumos, "shopping_basket", QStringLiteral("Consumo de insumos"),
                   QStringLiteral("Qué se usó al preparar"), ReportKind::productionConsumption));
        group.items.push_back(
            report(Id::capacidadPreparacion, "speed", QStringLiteral("Capacidad de preparación"),
                   QStringLiteral("Según inventario actual"), ReportKind::productionCapacity));
    }
    return group;
}

// The loyalty subtitle shows the current rule: at 10 pesos a point it reads "1 pt / $10", and with
// loyalty off it reads "Apagado" whatever the stored rate.
VeltoMenuSection stockAndPrices(const StoreSettings& settings) {
    const QString loyalty = settings.loyaltyEnabled
                                ? QStringLiteral("1 pt / $%1").arg(settings.loyaltyPesosPerPoint)
                                : QStringLiteral("Apagado");
    // "Catálogo" and "Compras y proveedores" carry a section; the other three are told apart by
    // their id alone.
    return {
        QStringLiteral("Inventario y precios"),
        {
            entry(Id::promociones, "local_offer", QStringLiteral("Promociones"),
                  QStringLiteral("2×1 y descuentos")),
            entry(Id::lealtad, "stars", QStringLiteral("Lealtad"), loyalty),
            sectionEntry(Id::catalogo, "inventory_2", QStringLiteral("Catálogo"),
                         QStringLiteral("Productos y servicios"), VeltoSection::catalogo),
            sectionEntry(Id::comprasProveedores, "local_shipping", QStringLiteral("Compras y proveedores"),
                         QStringLiteral("Entradas e inventario"), VeltoSection::compras),
            entry(Id::listasPrecios, "price_change", QStringLiteral("Listas de precios"),
                  QStringLiteral("Niveles, monedas y precios por cliente")),
        }};
}

// All texts come from the business's vocabulary: the plural serves as title and the singular as
// subtitle. The heading is the same label that sales() gives the agenda entry.
VeltoMenuSection agendaTeam(const GiroConfig& vocabulary) {
    return {vocabulary.agendaLabel,
            {
                entry(Id::equipo, "groups", vocabulary.staffPlural, vocabulary.staffSingular),
                entry(Id::espacios, "meeting_room", vocabulary.placePlural, vocabulary.placeSingular),
            }};
}

// The switch itself is listed in both states, since otherwise a business that turned it off could
// not turn it on again from here. Its subtitle tells the current state, and its own kind marks it
// as a toggle instead of a destination.
VeltoMenuSection production(bool preparesProducts) {
    VeltoMenuSection group{QStringLiteral("Producción"), {}};
    group.items.push_back(
        entry(Id::preparaProductos, "soup_kitchen", QStringLiteral("Este negocio prepara productos"),
              preparesProducts ? QStringLiteral("Recetas y preparar lote visibles")
                               : QStringLiteral("Apagado · no afecta negocios de servicios"),
              Kind::togglePreparesProducts));
    // Recipes go with the switch, while the units of measure below stay in either state.
    if (preparesProducts)
        group.items.push_back(entry(Id::recetas, "menu_book", QStringLiteral("Recetas"),
                                    QStringLiteral("Producto terminado, versiones y costos")));
    group.items.push_back(entry(Id::unidadesMedida, "straighten", QStringLiteral("Unidades de medida"),
                                QStringLiteral("Sistema y personalizadas del negocio")));
    return group;
}

// Several subtitles are values read from the store during this call, so they are a snapshot: a
// menu kept by the caller does not follow later changes.
VeltoMenuSection business(const VeltoStore& store) {
    const StoreSettings& settings = store.settings();
    const qsizetype conflicts = store.openInventoryConflictCount();
    const auto& users = store.lists().users;
    // Inactive users are left out: with five users of whom two are inactive, the subtitle counts
    // three.
    const auto activeUsers =
        std::count_if(users.begin(), users.end(), [](const AppUser& user) { return user.active; });
    // Subtitles with nothing to report fall back to fixed text: no open conflicts reads "Sin
    // pendientes", while three read "3 por revisar", and an empty RFC gives way to a general
    // label.
    return {
        QStringLiteral("Negocio"),
        {
            entry(Id::datosNegocio, "storefront", QStringLiteral("Datos del negocio"),
                  QStringLiteral("Nombre, RFC y tipo de empresa")),
            entry(Id::conflictosInventario, "warning_amber", QStringLiteral("Conflictos de inventario"),
                  conflicts > 0 ? QStringLiteral("%1 por revisar").arg(conflicts)
                                : QStringLiteral("Sin pendientes")),
            entry(Id::conflictosSync, "sync_problem", QStringLiteral("Conflictos de sincronización"),
                  QStringLiteral("Clientes: local vs remoto")),
            entry(Id::tipoCambio, "currency_exchange", QStringLiteral("Tipo de cambio"),
                  store.usdRateLabel()),
            entry(Id::facturacion, "receipt_long", QStringLiteral("Facturación"),
                  settings.issuerRfc.isEmpty() ? QStringLiteral("RFC del negocio") : settings.issuerRfc),
            entry(Id::metodosPago, "payments", QStringLiteral("Métodos de pago"),
                  countText(static_cast<qint64>(store.activePaymentMethods().size()), u"disponible",
                            u"disponibles") +
                      QStringLiteral(" en caja")),
            entry(Id::nombreNegocio, "store", QStringLiteral("Nombre del negocio"), settings.businessName),
            entry(Id::tipoEmpresa, "category", QStringLiteral("Tipo de empresa"),
                  businessKindLabel(settings.businessKind)),
            entry(Id::usuarios, "badge", QStringLiteral("Usuarios"),
                  countText(activeUsers, u"activo", u"activos")),
            entry(Id::mantenimientoCatalogo, "cleaning_services", QStringLiteral("Mantenimiento de catálogo"),
                  QStringLiteral("Limpieza y revisión de artículos")),
        }};
}

// Most entries here have a kind of their own, so that the caller can treat them differently from
// plain navigation. Changing the device is the exception and keeps the default kind.
VeltoMenuSection device(const VeltoStore& store, bool admin) {
    VeltoMenuSection group{deviceGroupTitle(), {}};
    group.items.push_back(entry(Id::apariencia, "dark_mode", QStringLiteral("Apariencia"),
                                QStringLiteral("Modo claro u oscuro"), Kind::theme));
    group.items.push_back(entry(Id::dispositivo, "devices", QStringLiteral("Dispositivo"),
                                store.settings().deviceId, Kind::deviceId));
    // Only an administrator is offered a new device ID. The entry is placed before the lock, which
    // stays last for everyone.
    if (admin)
        group.items.push_back(
            entry(Id::cambiarDispositivo, "phonelink_erase", QStringLiteral("Cambiar dispositivo (nuevo ID)"),
                  QStringLiteral("Operación explícita: genera una nueva clave de dispositivo")));
    group.items.push_back(entry(Id::bloquearCaja, "lock_outline", QStringLiteral("Bloquear caja"),
                                QStringLiteral("Cierra la sesión de este dispositivo"), Kind::lock));
    return group;
}

} // namespace

// Kept outside the unnamed namespace so that other code can recognise the group by the very text
// device() gives it.
QString deviceGroupTitle() {
    return QStringLiteral("Este dispositivo");
}

// The order of the calls is the order of the groups on screen. A user who is not an administrator
// gets the sales group, plus the device group when asked for.
std::vector<VeltoMenuSection> buildVeltoOverflowMenu(const VeltoStore& store, bool withDeviceGroup) {
    const auto& user = store.state().currentUser;
    // With nobody signed in the user is empty, which is tested before the role is read and counts
    // as not being an administrator.
    const bool admin = user && user->role == UserRole::admin;
    const StoreSettings& settings = store.settings();
    std::vector<VeltoMenuSection> groups{sales(store)};
    if (admin) {
        groups.push_back(reports(settings.preparesProducts));
        groups.push_back(stockAndPrices(settings));
        // The same test as in sales(), so for an administrator the agenda entry and the team group
        // come and go together.
        if (usesAppointments(settings.businessKind))
            groups.push_back(agendaTeam(store.vocab()));
        groups.push_back(production(settings.preparesProducts));
        groups.push_back(business(store));
    }
    if (withDeviceGroup)
        groups.push_back(device(store, admin));
    return groups;
}

// Answers for the current user and settings, not for the catalogue as a whole: asking for the
// recipes gives nothing when the user is no administrator or the business does not prepare
// products. The device group is included, so its entries can be found too. Each call builds the
// full menu.
std::optional<VeltoMenuItem> offeredVeltoMenuItem(const VeltoStore& store, VeltoMenuItemId id) {
    for (const VeltoMenuSection& group : buildVeltoOverflowMenu(store, true)) {
        // Compares by id through the projection, and the first match wins. The item is returned as
        // a copy because the menu it sits in is a temporary that ends with the loop.
        const auto found = std::ranges::find(group.items, id, &VeltoMenuItem::id);
        if (found != group.items.end())
            return *found;
    }
    return std::nullopt;
}

} // namespace velto
