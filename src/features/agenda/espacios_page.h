#pragma once

#include "domain/models/customers/service_place.h"
#include "features/agenda/roster_page.h"

#include <QCoro/QCoroTask>
#include <optional>

namespace velto {

class VeltoStore;

// The places appointments happen in, of the kinds the business kind allows, active or not, under the
// business kind's place noun; an administrator opens a place to change it or adds one. Places of other
// kinds stay stored but are not shown.
class EspaciosPage : public RosterPage {
    Q_OBJECT

public:
    explicit EspaciosPage(VeltoStore& store, QWidget* parent = nullptr);

private:
    void refresh();
    QCoro::Task<> edit(std::optional<ServicePlace> existing);

    VeltoStore& store;
};

} // namespace velto
