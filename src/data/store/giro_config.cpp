/*
 * Holds the wording and selling options of each business kind in one table, built on first use and
 * then only read. Each row goes through one helper that spreads short positional lists over the
 * named fields. The role titles are paired there with the demo staff names, which is what the
 * later lookup by name relies on.
 */
#include "data/store/giro_config.h"

#include <map>

namespace velto {

namespace {

using Strings = QStringList;

// The lists are read by position, so their order and length matter: `nouns` is staff singular,
// staff plural, place singular, place plural; `goods` is agenda label, goods noun, service noun,
// search hint; `customers` is singular, plural. For retail, goods[1] gives "Producto" and goods[3]
// "Buscar producto o código".
GiroConfig make(const Strings& nouns, std::vector<PlaceKind> placeKinds, bool appointments,
                const Strings& goods, bool sellsGoods, bool sellsServices, const Strings& roles,
                const Strings& customers, Strings chips) {
    GiroConfig config;
    config.staffSingular = nouns[0];
    config.staffPlural = nouns[1];
    config.placeSingular = nouns[2];
    config.placePlural = nouns[3];
    config.placeKinds = std::move(placeKinds);
    config.usesAppointments = appointments;
    config.agendaLabel = goods[0];
    config.goodsNoun = goods[1];
    config.serviceNoun = goods[2];
    config.sellsGoods = sellsGoods;
    config.sellsServices = sellsServices;
    config.searchHint = goods[3];
    // `roles` needs a title for each demo name, in the same order: for the clinic the first name
    // gets "Médico", the second "Asistente" and the third "Enfermera".
    for (std::size_t i = 0; i < demoStaffNames().size(); ++i)
        config.demoStaffRoles.emplace_back(demoStaffNames()[i], roles[static_cast<qsizetype>(i)]);
    config.customerSingular = customers[0];
    config.customerPlural = customers[1];
    config.homeChips = std::move(chips);
    return config;
}

// Every BusinessKind needs a row here, since the lookup in of() throws std::out_of_range for a
// kind without one.
std::map<BusinessKind, GiroConfig> buildConfigs() {
    const Strings clientes{QStringLiteral("Cliente"), QStringLiteral("Clientes")};
    std::map<BusinessKind, GiroConfig> configs;
    // Retail, pharmacy and boutique take no appointments and have no place kinds, yet they still
    // fill in the agenda and place words, because the lists are positional.
    configs[BusinessKind::retail] = make({"Cajero", "Cajeros", "Área", "Áreas"}, {}, false,
                                         {"Agenda", "Producto", "Servicio", "Buscar producto o código"}, true,
                                         false, {"Dueño", "Cajero", "Cajera"}, clientes,
                                         {"Caja", "Inventario", "Clientes", "Compras", "Reportes"});
    configs[BusinessKind::pharmacy] = make({"Dependiente", "Dependientes", "Área", "Áreas"}, {}, false,
                                           {"Agenda", "Medicamento", "Servicio", "Buscar medicamento"}, true,
                                           false, {"Dueño", "Cajero", "Dependienta"}, clientes,
                                           {"Caja", "Inventario", "Stock bajo", "Clientes", "Compras"});
    configs[BusinessKind::boutique] = make({"Asesor", "Asesores", "Probador", "Probadores"}, {}, false,
                                           {"Agenda", "Prenda", "Servicio", "Buscar prenda o talla"}, true,
                                           false, {"Dueño", "Cajero", "Asesora"}, clientes,
                                           {"Caja", "Inventario", "Clientes", "Promos", "Reportes"});
    configs[BusinessKind::restaurant] =
        make({"Mesero", "Meseros", "Mesa", "Mesas"}, {PlaceKind::table}, true,
             {"Reservas", "Platillo", "Servicio", "Buscar platillo o bebida"}, true, false,
             {"Dueño", "Mesero", "Mesera"}, clientes, {"Caja", "Reservas", "Mesas", "Menú", "Reportes"});
    configs[BusinessKind::cafe] = make({"Barista", "Baristas", "Mesa", "Mesas"}, {PlaceKind::table}, true,
                                       {"Reservas", "Producto", "Servicio", "Buscar café, té o pan"}, true,
                                       false, {"Dueño", "Cajero", "Barista"}, clientes,
                                       {"Caja", "Reservas", "Mesas", "Baristas", "Inventario"});
    // Salon and workshop are the two kinds that sell both goods and services.
    configs[BusinessKind::salon] = make(
        {"Estilista", "Estilistas", "Sillón", "Sillones"}, {PlaceKind::station}, true,
        {"Citas", "Producto", "Servicio", "Buscar servicio o producto"}, true, true,
        {"Dueño", "Barbero", "Estilista"}, clientes, {"Caja", "Citas", "Sillones", "Clientes", "Catálogo"});
    // The clinic is the one kind that sells no goods, and the one with its own customer words
    // instead of the shared `clientes`.
    configs[BusinessKind::clinic] =
        make({"Especialista", "Especialistas", "Consultorio", "Consultorios"}, {PlaceKind::consultorio}, true,
             {"Citas", "Insumo", "Consulta", "Buscar consulta o servicio"}, false, true,
             {"Médico", "Asistente", "Enfermera"}, {"Paciente", "Pacientes"},
             {"Caja", "Citas", "Consultorios", "Pacientes", "Reportes"});
    configs[BusinessKind::workshop] = make(
        {"Técnico", "Técnicos", "Bahía", "Bahías"}, {PlaceKind::bay}, true,
        {"Órdenes", "Refacción", "Servicio", "Buscar servicio o refacción"}, true, true,
        {"Dueño", "Cajero", "Técnica"}, clientes, {"Caja", "Órdenes", "Bahías", "Refacciones", "Clientes"});
    return configs;
}

} // namespace

// The order is part of the contract: make() matches role titles to these names by index, so
// reordering them would give each member another's title.
const std::array<QString, 3>& demoStaffNames() {
    // The first two are the demo owner and cashier users, so each member is linked to its user.
    static const std::array<QString, 3> names{QStringLiteral("Mariana"), QStringLiteral("Jorge"),
                                              QStringLiteral("Lucía")};
    return names;
}

const GiroConfig& GiroConfig::of(BusinessKind kind) {
    // Built once, on the first call, and not changed afterwards, so the returned reference stays
    // valid until the program's static data is destroyed.
    static const std::map<BusinessKind, GiroConfig> configs = buildConfigs();
    return configs.at(kind);
}

std::optional<QString> GiroConfig::demoRoleOf(const QString& staffName) const {
    // The match is exact, including case and accents, so a renamed staff member gets no role
    // title.
    for (const auto& [name, role] : demoStaffRoles) {
        if (name == staffName)
            return role;
    }
    return std::nullopt;
}

} // namespace velto
