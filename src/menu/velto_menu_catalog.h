#pragma once

#include "data/store/store_state.h"
#include "menu/report_kind.h"

#include <QString>
#include <optional>
#include <vector>

namespace velto {

class VeltoStore;

// What a menu row is, which decides how it is drawn and what choosing it does.
enum class VeltoMenuItemKind { navigate, togglePreparesProducts, theme, deviceId, lock };

enum class VeltoMenuItemId {
    agenda,
    seguimientos,
    corteCaja,
    tickets,
    impresionTickets,
    cotizaciones,
    asiVaTuNegocio,
    velto,
    panoramaGeneral,
    reporteVentas,
    reporteCompras,
    reporteOrdenesCompra,
    kardex,
    existenciaBodega,
    inventarioBajo,
    caducidades,
    sinMovimiento,
    reporteProduccion,
    consumoInsumos,
    capacidadPreparacion,
    promociones,
    lealtad,
    catalogo,
    comprasProveedores,
    listasPrecios,
    equipo,
    espacios,
    preparaProductos,
    recetas,
    unidadesMedida,
    datosNegocio,
    conflictosInventario,
    conflictosSync,
    tipoCambio,
    facturacion,
    metodosPago,
    nombreNegocio,
    tipoEmpresa,
    usuarios,
    mantenimientoCatalogo,
    apariencia,
    dispositivo,
    cambiarDispositivo,
    bloquearCaja
};

struct VeltoMenuItem {
    VeltoMenuItemId id;
    VeltoMenuItemKind kind;
    QString icon;
    QString title;
    QString subtitle;
    std::optional<ReportKind> reportKind;
    std::optional<VeltoSection> section;
};

struct VeltoMenuSection {
    QString title;
    std::vector<VeltoMenuItem> items;
};

// The title of the group with the theme, the device id, the device change and the lock.
QString deviceGroupTitle();

// The overflow menu for who is signed in and how the business is set up now. Every group after
// "Ventas" but the device group is for administrators only.
std::vector<VeltoMenuSection> buildVeltoOverflowMenu(const VeltoStore& store, bool withDeviceGroup);

// The entry as the menu offers it to whoever is signed in now; none when it is not offered to them.
std::optional<VeltoMenuItem> offeredVeltoMenuItem(const VeltoStore& store, VeltoMenuItemId id);

} // namespace velto
