#pragma once

#include <QWidget>

namespace velto {

class VeltoStore;

// The ticket as a page of its own, for windows too narrow to show it beside the grid.
class MobileTicketPage : public QWidget {
    Q_OBJECT

public:
    MobileTicketPage(VeltoStore& store, bool kiosk, QWidget* parent = nullptr);

    // The title of the page: "Revisar y cobrar", or "Tu pedido" in the kiosk.
    static QString titleFor(bool kiosk);
};

} // namespace velto
