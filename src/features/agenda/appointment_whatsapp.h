#pragma once

#include "domain/models/customers/appointment.h"

#include <QCoro/QCoroTask>
#include <optional>

class QWidget;

namespace velto {

class Customer;
class VeltoStore;

// Asks the appointment's customer by WhatsApp to confirm it. Refuses, with a message, an appointment
// without a customer and a customer who takes no appointment messages; asks for a phone first when the
// stored one gives no WhatsApp number and keeps the corrected one on the customer. The request counts
// as sent only when the link opened, even once `context` has closed. A failure of the store's writes
// reaches whoever awaits this.
QCoro::Task<> sendAppointmentWhatsApp(QWidget& context, VeltoStore& store, Appointment appointment);

// The phone dialog: the number typed, without blanks at its ends, once "Guardar y continuar" took one
// that gives a WhatsApp number; none when it was closed otherwise.
QCoro::Task<std::optional<QString>> askWhatsAppPhone(QWidget& context, Customer customer);

} // namespace velto
