/*
 * Turns staff members into key-value maps and back, using the same keys in both directions.
 */
#include "domain/models/customers/staff_member.h"

#include "domain/support/map_reader.h"

namespace velto {

StaffMember StaffMember::fromMap(const Map& map) {
    const MapReader r(map);
    StaffMember member;
    member.id = r.text(u"id");
    member.name = r.text(u"name");
    member.userId = r.optTextOrNone(u"userId");
    member.title = r.optTextOrNone(u"title");
    member.active = r.optBool(u"active", true);
    // The colour is read as a 64-bit integer because an opaque ARGB value such as 0xFF1B6B4A
    // (4279987018) doesn't fit a signed 32-bit one.
    member.color = r.optInteger(u"color", defaultColor);
    return member;
}

Map StaffMember::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("name"), name)
        .add(QStringLiteral("userId"), userId)
        .add(QStringLiteral("title"), title)
        .add(QStringLiteral("active"), active)
        .add(QStringLiteral("color"), color)
        .take();
}

} // namespace velto
