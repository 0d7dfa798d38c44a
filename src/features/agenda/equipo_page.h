#pragma once

#include "domain/models/customers/staff_member.h"
#include "features/agenda/roster_page.h"

#include <QCoro/QCoroTask>
#include <optional>

namespace velto {

class VeltoStore;

// The staff members who perform the services, active or not, under the business kind's staff noun; an
// administrator opens a member to change it or adds one.
class EquipoPage : public RosterPage {
    Q_OBJECT

public:
    explicit EquipoPage(VeltoStore& store, QWidget* parent = nullptr);

private:
    void refresh();
    QCoro::Task<> edit(std::optional<StaffMember> existing);

    VeltoStore& store;
};

} // namespace velto
