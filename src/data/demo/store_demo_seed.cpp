/*
 * Fills an installation with demonstration articles, customers, one appointment and one quote. The
 * steps run in a fixed order, because the appointment and the quote are built from records
 * searched in the lists in memory, which must be reloaded after the earlier writes. Staff and
 * places are only looked up here, so they must exist beforehand or the appointment is skipped with
 * a warning.
 */
#include "core/clock.h"
#include "core/ids.h"
#include "data/demo/demo_catalog.h"
#include "data/demo/demo_people.h"
#include "data/store/velto_store.h"

#include <algorithm>

namespace velto {

namespace {

// Today at the next whole hour; from 23:00 on, the coming midnight.
DateTime nextWholeHour(const DateTime& moment) {
    // Worked out on the local clock. The hour is raised even when the time is exact: 14:20 and
    // 14:00 both give 15:00.
    const QDateTime local = moment.qDateTime().toLocalTime();
    QDate day = local.date();
    int hour = local.time().hour() + 1;
    // 23:10 gives hour 24, which no day has, so it becomes hour 0 of the next day; addDays carries
    // it over the end of a month or year.
    if (hour == 24) {
        day = day.addDays(1);
        hour = 0;
    }
    return DateTime::local(day.year(), day.month(), day.day(), hour);
}

// The result points into the list passed in, so it must not be used once that list is reloaded.
// Null means no record has the name.
template <typename Record> const Record* firstNamed(const std::vector<Record>& records, const QString& name) {
    const auto found = std::ranges::find_if(
        records, [&](const Record& record) { return demo::sameName(record.name, name); });
    return found == records.end() ? nullptr : &*found;
}

// The line takes a copy of the article's name and price, for a quantity of one.
QuoteLine quoteLineOf(const CatalogItem& item) {
    QuoteLine line;
    line.itemId = item.id;
    line.name = item.name;
    line.qty = 1;
    line.unitPrice = item.price;
    return line;
}

} // namespace

void VeltoStore::seedDemo() {
    writeDemoArticles(demo::catalogItems());
    ensureDemoCustomers();
    // The customer step reloads only when it wrote something; this reload makes the lists match
    // the store in either case before the next two steps search them.
    reload();
    writeDemoAppointment();
    seedSampleQuote();
}

// The haircut booked for the salon customer with the stylist in the first cabin. The four records are
// found as the roster and customer steps find them, so records the business renamed in another letter
// case still count; without one of them there is no appointment to show.
void VeltoStore::writeDemoAppointment() {
    // The article and cabin pointers below lead into these lists, so they are last read before the
    // closing reload.
    const StoreLists& lists = current.lists;
    const CatalogItem* haircut = demo::lastWithSku(lists.items, QStringLiteral("CORTE"));
    const auto customer = demo::findCustomer(lists.customers, demo::appointmentCustomer());
    const auto stylist = demo::findStaff(lists.staff, demo::stylist());
    const ServicePlace* cabin = firstNamed(lists.places, QStringLiteral("Cabina 1"));
    if (!haircut || !customer || !stylist || !cabin) {
        qCWarning(veltoStoreLog) << "The demo appointment was not written: a record it needs is missing";
        return;
    }
    Appointment appointment;
    appointment.id = newUuid();
    appointment.startAt = nextWholeHour(now());
    appointment.serviceItemId = haircut->id;
    appointment.status = AppointmentStatus::booked;
    appointment.customerId = customer->id;
    appointment.staffId = stylist->id;
    appointment.staffName = stylist->name;
    appointment.placeId = cabin->id;
    appointment.room = cabin->name;
    appointment.notes = QStringLiteral("Corte + lavado");
    appointment.durationMinutes = haircut->durationMinutes;
    appointment.clientConfirm = ClientConfirmStatus::none;
    stores.appointments.record(appointment.id).put(db(), appointment.toMap());
    reload();
}

void VeltoStore::seedSampleQuote() {
    // One quote of whatever origin is enough to skip the sample, so seeding again adds no second
    // one.
    if (!current.lists.quotes.empty())
        return;
    const StoreLists& lists = current.lists;
    const CatalogItem* facial = demo::lastWithSku(lists.items, QStringLiteral("FACIAL"));
    // The facial is the one record the quote needs; without the manicure or the customer it is
    // still written, with one line or no customer.
    if (!facial)
        return;
    Quote quote;
    quote.id = newUuid();
    quote.title = QStringLiteral("Paquete facial + manicure");
    quote.createdAt = now();
    quote.lines.push_back(quoteLineOf(*facial));
    if (const CatalogItem* manicure = demo::lastWithSku(lists.items, QStringLiteral("MANI")))
        quote.lines.push_back(quoteLineOf(*manicure));
    // Totalled only after the lines are in, since the sum is taken from the quote itself.
    quote.total = QuoteService::totalOf(quote);
    if (const auto customer = demo::findCustomer(lists.customers, demo::quoteCustomer()))
        quote.customerId = customer->id;
    quote.source = QuoteSource::whatsapp;
    quote.status = QuoteStatus::sent;
    quote.notes = QStringLiteral("Cotizado por WhatsApp. Aún no pasa a caja.");
    quote.currency = MoneyCurrency::mxn;
    stores.quotes.record(quote.id).put(db(), quote.toMap());
    reload();
}

} // namespace velto
