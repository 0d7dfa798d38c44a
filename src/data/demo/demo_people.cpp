/*
 * Holds the fixed customers, staff and places of the demonstration and finds the first two among
 * real records by name. Each list is built once, on first use, and handed out by reference, so the
 * references stay good while the program runs. The shortcuts to one customer or to the stylist go
 * by position, so the order of the entries matters. Matching by name lets a record created earlier
 * be recognised without knowing its id.
 */
#include "data/demo/demo_people.h"

#include "data/store/giro_config.h"

#include <algorithm>

namespace velto::demo {

// Unaccented spellings are listed as aliases because sameName ignores letter case but not accents.
// New entries belong at the end, as positions 0 and 1 are used below.
const std::vector<DemoCustomer>& customers() {
    static const std::vector<DemoCustomer> list = {
        {{QStringLiteral("Fernanda Castillo"), QStringLiteral("Sofía Ramírez"),
          QStringLiteral("Sofia Ramirez")},
         QStringLiteral("5512345678"),
         false,
         QStringLiteral("Cliente de estética (citas, facial, manicure)")},
        {{QStringLiteral("Valeria Gómez"), QStringLiteral("Ximena Pérez"), QStringLiteral("Ximena Perez")},
         QStringLiteral("5587654321"),
         true,
         QStringLiteral("Prospecto de estética. Cotizó facial por WhatsApp")},
        {{QStringLiteral("Ernesto Ruiz"), QStringLiteral("Ernesto Ruis")},
         QStringLiteral("3312457890"),
         false,
         QStringLiteral("Cliente de abarrotes y chucherías")},
    };
    return list;
}

const DemoCustomer& appointmentCustomer() {
    return customers()[0];
}

const DemoCustomer& quoteCustomer() {
    return customers()[1];
}

// List order decides, not alias order: an earlier customer matching the last alias beats a later
// one matching the first. The result is a copy.
std::optional<Customer> findCustomer(const std::vector<Customer>& list, const DemoCustomer& demo) {
    const auto found = std::ranges::find_if(list, [&](const Customer& customer) {
        return std::ranges::any_of(demo.aliases,
                                   [&](const QString& alias) { return sameName(customer.name, alias); });
    });
    return found == list.end() ? std::nullopt : std::optional(*found);
}

// demoStaffNames() must hold at least three names and is read just once, on the first call. The
// colours exceed a signed 32-bit integer, hence the qint64 field.
const std::vector<DemoStaff>& staff() {
    static const std::vector<DemoStaff> list = {
        {demoStaffNames()[0], std::nullopt, QStringLiteral("Dueño / especialista"), 0xFF168BFF},
        {demoStaffNames()[1], std::nullopt, QStringLiteral("Cajero / técnico"), 0xFF1F6B4A},
        {demoStaffNames()[2], QStringLiteral("Lucy"), QStringLiteral("Estilista"), 0xFFB45309},
    };
    return list;
}

const DemoStaff& stylist() {
    return staff()[2];
}

std::optional<StaffMember> findStaff(const std::vector<StaffMember>& members, const DemoStaff& demo) {
    const auto named = [&members](const QString& name) -> std::optional<StaffMember> {
        const auto found = std::ranges::find_if(
            members, [&](const StaffMember& member) { return sameName(member.name, name); });
        return found == members.end() ? std::nullopt : std::optional(*found);
    };
    // The current name is tried on the whole list before the former one. If the first member has
    // the former name and the fourth the current one, the fourth is returned.
    if (auto member = named(demo.name))
        return member;
    return demo.formerName ? named(*demo.formerName) : std::nullopt;
}

// The bar is listed as a table, so it counts among the places of that kind.
const std::vector<DemoPlace>& places() {
    static const std::vector<DemoPlace> list = {
        {QStringLiteral("Consultorio 1"), PlaceKind::consultorio},
        {QStringLiteral("Consultorio 2"), PlaceKind::consultorio},
        {QStringLiteral("Cabina 1"), PlaceKind::station},
        {QStringLiteral("Sillón 2"), PlaceKind::station},
        {QStringLiteral("Mesa 1"), PlaceKind::table},
        {QStringLiteral("Mesa 2"), PlaceKind::table},
        {QStringLiteral("Mesa 3"), PlaceKind::table},
        {QStringLiteral("Mesa 4"), PlaceKind::table},
        {QStringLiteral("Barra"), PlaceKind::table},
        {QStringLiteral("Bahía 1"), PlaceKind::bay},
        {QStringLiteral("Bahía 2"), PlaceKind::bay},
    };
    return list;
}

bool sameName(const QString& a, const QString& b) {
    // Spaces and accents still count: "ANA" equals "ana", but "Ana " does not.
    return a.toLower() == b.toLower();
}

} // namespace velto::demo
