/*
 * Opens the booking dialog and sees it through to a stored appointment or a dismissal. The request
 * is first turned into its bookable services; when something needed for a booking is lacking, a
 * message is shown and no dialog is made. Otherwise a draft goes into a form and the form into a
 * dialog, whose save button settles the customer, builds the appointment from the draft and hands
 * it to the store.
 */
#include "features/agenda/reservation_editor.h"

#include "core/ids.h"
#include "data/store/velto_store.h"
#include "features/agenda/reservation_draft.h"
#include "features/agenda/reservation_form.h"
#include "widgets/failure_text.h"
#include "widgets/message_bar.h"
#include "widgets/responsive_dialog.h"

#include <QPointer>
#include <QPushButton>

namespace velto {

namespace {

// Why the editor cannot open, or none when it can.
std::optional<QString> missingForBooking(const VeltoStore& store, const std::vector<CatalogItem>& services) {
    if (services.empty())
        return QStringLiteral("Primero crea un servicio en Catálogo");
    if (store.activeStaff().empty() || store.activePlaces().empty()) {
        const GiroConfig& vocab = store.vocab();
        return QStringLiteral("Agrega ") + vocab.staffPlural.toLower() + QStringLiteral(" y ") +
               vocab.placePlural.toLower() + QStringLiteral(" en Más");
    }
    return std::nullopt;
}

} // namespace

QCoro::Task<> showReservationEditor(QWidget& context, VeltoStore& store, ReservationEditorRequest request) {
    std::vector<CatalogItem> services = bookableServices(store, request);
    if (const std::optional<QString> missing = missingForBooking(store, services)) {
        showMessage(&context, *missing);
        co_return;
    }

    const bool editing = request.existing.has_value();
    auto* form = new ReservationForm(store, ReservationDraft::open(store, request, std::move(services)));
    const QPointer<ResponsiveDialog> dialog =
        new ResponsiveDialog(&context, editing ? QStringLiteral("Cita") : QStringLiteral("Apartar cita"),
                             form, std::nullopt, true);
    dialog->setObjectName(QStringLiteral("reservationEditor"));
    dialog->addAction(QStringLiteral("Cerrar"), dialogCancelled);
    QPushButton* const save = dialog->addAction(QStringLiteral("Guardar"), dialogConfirmed, true);
    form->setSaveAction(save);
    // A refused save keeps the dialog open with what was entered.
    QObject::disconnect(save, &QPushButton::clicked, dialog.data(), nullptr);
    // Made once per dialog, so pressing save again after a refusal offers the store the same id.
    const QString newId = newUuid();
    QObject::connect(save, &QPushButton::clicked, dialog.data(), [&store, form, dialog, newId] {
        // Settling can still change the draft's customer, so it comes before the draft is read.
        if (!form->settleCustomer())
            return;
        Appointment appointment = form->draft().built(newId);
        try {
            store.saveAppointment(appointment);
        } catch (const std::exception& failure) {
            form->showRefusal(failureText(failure));
            return;
        }
        dialog->accept();
    });
    // The dialog can be destroyed with its parent during this wait, hence the guarded pointer and
    // the null test after it.
    co_await dialog->ask();
    if (dialog != nullptr)
        dialog->deleteLater();
}

} // namespace velto
