#pragma once

#include "domain/models/catalog/promo.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace velto {

class FloatingButton;
class PromoTemplates;
class VeltoStore;

// "Promociones": the business's promotions. An administrator creates them from the quick templates or
// the promotion dialog, opens one to edit it and switches each on and off; other users see the list.
class PromosPage : public QWidget {
    Q_OBJECT

public:
    explicit PromosPage(VeltoStore& store, QWidget* parent = nullptr);

private:
    void refresh();
    void rebuildRows(bool admin);
    QCoro::Task<> edit(std::optional<Promo> existing);
    void setActive(Promo promo, bool active);

    VeltoStore& store;
    PromoTemplates* templates;
    QVBoxLayout* rows;
    FloatingButton* addButton;
};

} // namespace velto
