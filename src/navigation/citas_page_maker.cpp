#include "navigation/citas_page_maker.h"

#include "features/agenda/appointment_whatsapp.h"
#include "features/agenda/reservation_editor.h"
#include "features/citas/citas_page.h"
#include "widgets/failure_text.h"
#include "widgets/message_bar.h"

#include <QPointer>
#include <memory>

namespace velto {

namespace {

// A store failure while the request writes (the customer's phone, the sent mark) shows its text; it
// must not leave the slot that started it.
QCoro::Task<> requestConfirmation(QPointer<QWidget> page, VeltoStore& store, Appointment appointment) {
    try {
        co_await sendAppointmentWhatsApp(*page, store, std::move(appointment));
    } catch (const std::exception& failure) {
        if (page != nullptr)
            showMessage(page, failureText(failure));
    }
}

} // namespace

QWidget* makeCitasPage(VeltoStore& store, QWidget* parent) {
    // The openers speak from the page, which exists only once they are handed over.
    const auto shown = std::make_shared<QPointer<QWidget>>();
    ReservationCallbacks callbacks{
        .create =
            [shown, &store](const DateTime& start, const std::optional<QString>& staffId,
                            const std::optional<QString>& placeId) {
                if (*shown != nullptr)
                    showReservationEditor(**shown, store,
                                          {.day = start, .staffId = staffId, .placeId = placeId});
            },
        .edit =
            [shown, &store](const Appointment& appointment) {
                if (*shown != nullptr)
                    showReservationEditor(**shown, store, {.existing = appointment});
            },
        .whatsApp =
            [shown, &store](const Appointment& appointment) {
                if (*shown != nullptr)
                    requestConfirmation(*shown, store, appointment);
            },
    };
    auto* page = new CitasPage(store, std::move(callbacks), parent);
    *shown = page;
    return page;
}

} // namespace velto
