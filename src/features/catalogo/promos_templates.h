#pragma once

#include <QWidget>

namespace velto {

class PromoTemplateTile;
class VeltoStore;

// "Plantillas rápidas": three tiles that each create a promotion at once, "2×1" and "10% art." on the
// first article a promotion may be on (inert without one) and "10% ticket" on the whole ticket.
class PromoTemplates : public QWidget {
    Q_OBJECT

public:
    explicit PromoTemplates(VeltoStore& store, QWidget* parent = nullptr);

    // Enables the article tiles while there is an article for them.
    void refresh();

private:
    void createTwoForOne();
    void createItemPercent();
    void createTicketPercent();

    VeltoStore& store;
    PromoTemplateTile* twoForOne;
    PromoTemplateTile* itemPercent;
    PromoTemplateTile* ticketPercent;
};

} // namespace velto
