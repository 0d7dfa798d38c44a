// The week view's refresh after a store change at 10,000 appointments: the filters, the sorting into
// days, the lanes and the painting of the calendar. The target is under 16 ms, one frame. Run it in a
// Release build.
#include "core/clock.h"
#include "data/store/velto_store.h"
#include "domain/models/customers/appointment.h"
#include "domain/models/customers/staff_member.h"
#include "features/citas/citas_page.h"
#include "features/citas/reservation_calendar.h"
#include "features/citas/timeline_body.h"
#include "features/citas/timeline_view.h"
#include "offline_store.h"
#include "quarnel/api/database_factory.h"
#include "quarnel/api/store_ref.h"
#include "screen_bench_main.h"
#include "support/recording_platform.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace velto;

namespace {

constexpr int appointmentCount = 10'000;
constexpr int staffCount = 8;
// Spread over 200 days around today: about 350 in the week shown, several overlapping each hour.
constexpr int daySpan = 200;

// The result depends on n and firstDay alone, so every run on a given day builds the same
// calendar. Each day receives 50 appointments.
Appointment appointmentOf(int n, QDate firstDay) {
    Appointment appointment;
    appointment.id = QStringLiteral("apt-%1").arg(n, 6, 10, QLatin1Char('0'));
    const QDate day = firstDay.addDays(n % daySpan);
    // Slots are half hours counted from midnight, 16 to 39, so starts run from 8:00 to 19:30. For
    // n = 5123 the day offset is 123 and 5123 / 200 = 25, giving slot 17, or 8:30. After 24 rounds
    // the starts repeat, which puts two or three appointments on each one.
    const int slot = 16 + (n / daySpan) % 24;
    appointment.startAt = DateTime::local(day.year(), day.month(), day.day(), slot / 2, (slot % 2) * 30);
    appointment.durationMinutes = 30 + (n % 4) * 15;
    appointment.serviceItemId = QStringLiteral("svc-%1").arg(n % 12);
    // Because daySpan is a multiple of staffCount, n and n + 200 get the same person: a day's
    // appointments all belong to one staff member.
    appointment.staffId = QStringLiteral("staff-%1").arg(n % staffCount);
    appointment.status = n % 9 == 0 ? AppointmentStatus::cancelled : AppointmentStatus::booked;
    if (n % 3 == 0)
        appointment.extraServiceIds = {QStringLiteral("svc-1")};
    return appointment;
}

// The appointments written once, a store started over them and the calendar shown in week view.
struct Business {
    // Members are destroyed in reverse order: the page goes before the store it refers to, and the
    // directory goes last, after the database.
    QTemporaryDir dir;
    std::shared_ptr<quarnel::Database> db;
    test::RecordingPlatform platform;
    std::unique_ptr<VeltoStore> store;
    std::unique_ptr<CitasPage> page;

    Business() {
        db = quarnel::databaseFactoryIo().openDatabase(dir.filePath(QStringLiteral("velto.db")));
        const quarnel::StoreRef appointments =
            quarnel::stringMapStoreFactory.store(QStringLiteral("appointments"));
        const quarnel::StoreRef staff = quarnel::stringMapStoreFactory.store(QStringLiteral("staff"));
        // Today sits at offset 100 of 0 to 199, so the current week is filled on both sides.
        const QDate firstDay = now().date().addDays(-daySpan / 2);
        db->transaction([&](quarnel::Transaction& txn) {
            for (int n = 0; n < staffCount; ++n) {
                StaffMember member;
                member.id = QStringLiteral("staff-%1").arg(n);
                member.name = QStringLiteral("Persona %1").arg(n);
                // Even n = 7 gives 0x90D3D1, which fits in 24 bits and leaves the top byte at FF.
                member.color = 0xFF000000 | (0x2040A0 + n * 0x101507);
                staff.record(member.id).put(txn, member.toMap());
            }
            for (int n = 0; n < appointmentCount; ++n) {
                const Appointment appointment = appointmentOf(n, firstDay);
                appointments.record(appointment.id).put(txn, appointment.toMap());
            }
        });
        store = std::make_unique<VeltoStore>(platform, bench::offlineStoreOptions(db));
        QCoro::waitFor(store->init());
        page = std::make_unique<CitasPage>(*store, ReservationCallbacks{});
        page->resize(1366, 768);
        page->show();
        QApplication::processEvents();
    }
};

// Built on first use, since widgets need the application object to exist, and kept because the
// library may call a benchmark function several times.
std::unique_ptr<Business> shared;

Business& business() {
    if (!shared)
        shared = std::make_unique<Business>();
    return *shared;
}

void BM_CalendarWeekRefresh(benchmark::State& state) {
    Business& data = business();
    for (auto _ : state) {
        // The signal is sent with no data changed; repaint() then paints synchronously, keeping
        // the painting inside the timed iteration.
        emit data.store->changed();
        data.page->repaint();
    }
    const TimelineBody& body = data.page->calendar().timelineView().body();
    // Counted after the loop, so it adds nothing to the time.
    std::size_t shown = 0;
    for (int column = 0; column < body.dayCount(); ++column)
        shown += body.blocksOf(column).size();
    state.counters["appointments"] = double(data.store->lists().appointments.size());
    state.counters["shown"] = double(shown);
}

} // namespace

BENCHMARK(BM_CalendarWeekRefresh)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The callback destroys the page and store explicitly instead of leaving them to static
    // destruction after main.
    return bench::runScreenBenchmarks(argc, argv, [] { shared.reset(); });
}
