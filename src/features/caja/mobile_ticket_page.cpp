/*
 * Wraps a TicketPane in a page without margins, so the ticket fills it, and picks the page's title
 * by mode.
 */
#include "features/caja/mobile_ticket_page.h"

#include "features/caja/ticket_pane.h"

#include <QVBoxLayout>

namespace velto {

MobileTicketPage::MobileTicketPage(VeltoStore& store, bool kiosk, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("mobileTicketPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* pane = new TicketPane(store, kiosk, this);
    layout->addWidget(pane);
    // Focus given to the page goes on to the pane, as the page itself has nothing to type into.
    setFocusProxy(pane);
}

QString MobileTicketPage::titleFor(bool kiosk) {
    return kiosk ? QStringLiteral("Tu pedido") : QStringLiteral("Revisar y cobrar");
}

} // namespace velto
