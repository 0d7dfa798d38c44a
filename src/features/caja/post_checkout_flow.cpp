#include "features/caja/post_checkout_flow.h"

#include "widgets/message_bar.h"

#include <QPointer>
#include <chrono>

namespace velto {

using namespace std::chrono_literals;

QCoro::Task<> showSaleDone(QWidget& screen, VeltoStore& store, Sale sale) {
    Q_UNUSED(store);
    const QPointer<QWidget> shown(&screen);
    if (MessageBar* bar = MessageBar::of(shown))
        bar->hideCurrent();
    const QString done = sale.isReturn ? QStringLiteral("Devolución registrada · Ticket #")
                                       : QStringLiteral("Venta cobrada · Ticket #");
    showMessage(shown, done + sale.folio(), 3s);
    co_return;
}

} // namespace velto
