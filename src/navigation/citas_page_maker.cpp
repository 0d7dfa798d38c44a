#include "navigation/citas_page_maker.h"

#include "features/citas/citas_page.h"
#include "widgets/message_bar.h"

#include <QPointer>
#include <memory>

namespace velto {

QWidget* makeCitasPage(VeltoStore& store, QWidget* parent) {
    // The openers speak from the page, which exists only once they are handed over.
    const auto shown = std::make_shared<QPointer<QWidget>>();
    const auto soon = [shown] { showMessage(*shown, QStringLiteral("Disponible pronto")); };
    ReservationCallbacks callbacks{
        .create = [soon](const DateTime&, const std::optional<QString>&,
                         const std::optional<QString>&) { soon(); },
        .edit = [soon](const Appointment&) { soon(); },
        .whatsApp = [soon](const Appointment&) { soon(); },
    };
    auto* page = new CitasPage(store, std::move(callbacks), parent);
    *shown = page;
    return page;
}

} // namespace velto
