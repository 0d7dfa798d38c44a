/*
 * Checks the checkout, voiding, quote, loyalty and appointment rules by calling the domain
 * services directly and comparing results with literal values. Sales and quote services are built
 * around a repository that appends to a vector owned by the test; the customer and appointment
 * rules are called on the class, with no repository. Table-driven tests take their rows from the
 * slot of the same name ending in _data. Refusals arrive as exceptions whose exact Spanish text is
 * compared, so rewording a message in a service fails here. Times are fixed local ones on 5
 * September 2025, so no result depends on the clock.
 */
#include "domain/services/appointment_service.h"
#include "domain/services/customer_service.h"
#include "domain/services/quote_service.h"
#include "domain/services/sales_service.h"
#include "support/value_metatypes.h"

#include <QtTest>

using namespace velto;


namespace {

// Remembers what the services hand to their repositories.
template <typename Interface, typename Record> class RecordingRepository final : public Interface {
public:
    // The service takes ownership of the repository through a unique_ptr, so a test could not
    // easily read a vector kept inside it. Writing into the caller's vector leaves the saved
    // records within reach.
    explicit RecordingRepository(std::vector<Record>& sink)
        : saved(sink) {}
    void save(const Record& record) override { saved.push_back(record); }

private:
    // A reference, not a copy: the vector must outlive the service. The tests keep to this by
    // declaring the vector before the service, since locals are destroyed in reverse order.
    std::vector<Record>& saved;
};

// One unit at 10.0, while the checkout test passes a total of 100.0. The mismatch matters: cash of
// 99.99 is refused, so the comparison uses the total passed in and not a sum over the lines.
CartLine cartLine() {
    return CartLine(CatalogItem(QStringLiteral("i1"), QStringLiteral("SKU"), QStringLiteral("Jabón"),
                                ItemKind::product, 10.0, BusinessKind::retail),
                    1.0);
}

// Sets just the id and the creation time; a test that needs a voided sale sets that flag itself.
Sale saleAt(const DateTime& createdAt) {
    Sale sale;
    sale.id = QStringLiteral("s1");
    sale.createdAt = createdAt;
    return sale;
}

// Leaving minutes, staff or place as nullopt builds an appointment without that value, which the
// clash rules treat differently from one that has it.
Appointment appointment(const QString& id, const DateTime& start, std::optional<qint64> minutes,
                        std::optional<QString> staff, std::optional<QString> place,
                        AppointmentStatus status = AppointmentStatus::booked) {
    Appointment result;
    result.id = id;
    result.startAt = start;
    result.durationMinutes = minutes;
    result.staffId = std::move(staff);
    result.placeId = std::move(place);
    result.status = status;
    return result;
}

DateTime at(int hour, int minute = 0) {
    return DateTime::local(2025, 9, 5, hour, minute);
}

// The angle brackets make the label recognisable in a message: "<b>" can only have come through
// this callback, not from the raw id.
QString labelOf(const Appointment& other) {
    return QStringLiteral("<%1>").arg(other.id);
}

// The place label and noun come before the staff pair in the argument list, although a staff clash
// is the one reported first. Swapping the pairs would still compile, as both have the same types.
std::optional<QString> clash(const Appointment& candidate, const std::vector<Appointment>& others) {
    return AppointmentService::conflict(candidate, others, labelOf, QStringLiteral("Mesa"), labelOf,
                                        QStringLiteral("Estilista"));
}

} // namespace

// Qt Test runs the private slots as tests and finds a table by its name: x_data fills the rows for
// x. Rename both together, or QFETCH finds no data for the test.
class DomainServicesTest : public QObject {
    Q_OBJECT

private slots:
    // The total is 100.0 in each row. An empty error column means that checkout must be accepted.
    void checkoutRefusesEmptyTicketsAndShortCash_data() {
        QTest::addColumn<bool>("withLine");
        QTest::addColumn<int>("method");
        QTest::addColumn<double>("received");
        QTest::addColumn<QString>("error");
        // The amount received covers the total here, so the empty ticket is the only reason left
        // for refusing.
        QTest::newRow("empty, card") << false << int(PaymentMethod::creditCard) << 100.0
                                     << "El ticket está vacío";
        QTest::newRow("empty, cash") << false << int(PaymentMethod::cash) << 100.0 << "El ticket está vacío";
        // 99.9995 is short by 0.0005, under the tenth of a cent (0.001) that is tolerated; the
        // next row is short by 0.01 and is refused.
        QTest::newRow("cash within a tenth of a cent") << true << int(PaymentMethod::cash) << 99.9995 << "";
        QTest::newRow("cash a cent short")
            << true << int(PaymentMethod::cash) << 99.99 << "El efectivo no cubre el total";
        // Only 1.0 against 100.0, yet accepted: a short amount is refused for cash, not for a
        // transfer.
        QTest::newRow("transfer short") << true << int(PaymentMethod::transfer) << 1.0 << "";
    }
    void checkoutRefusesEmptyTicketsAndShortCash() {
        QFETCH(bool, withLine);
        QFETCH(int, method);
        QFETCH(double, received);
        QFETCH(QString, error);
        std::vector<Sale> saved;
        const SalesService service(std::make_unique<RecordingRepository<SalesRepository, Sale>>(saved));
        std::vector<CartLine> lines;
        if (withLine)
            lines.push_back(cartLine());
        try {
            service.validateCheckout(lines, PaymentMethod(method), received, 100.0);
            // Reached only when nothing was thrown. A row that expects a refusal has a non-empty
            // error and fails here, so a missing exception cannot pass unnoticed. A null QString
            // equals an empty one, which lets the accepted rows through.
            QCOMPARE(QString(), error);
        } catch (const StateError& refused) {
            QCOMPARE(refused.message(), error);
        }
    }

    // The first row breaks two rules at once, with no admin and no sale, and expects the message
    // about the admin. That pins the role check ahead of the lookup result. The later rows each
    // break one rule.
    void voidChecksInOrder_data() {
        QTest::addColumn<bool>("isAdmin");
        QTest::addColumn<bool>("saleExists");
        QTest::addColumn<bool>("voided");
        QTest::addColumn<qint64>("createdOffsetMicros");
        QTest::addColumn<QString>("error");
        QTest::newRow("cashier, even with no sale")
            << false << false << false << qint64(0) << "Solo el admin puede anular un ticket";
        QTest::newRow("no sale") << true << false << false << qint64(0) << "No encuentro ese ticket";
        QTest::newRow("already voided") << true << true << true << qint64(0) << "Ese ticket ya esta anulado";
        // The period start is inclusive: a sale one microsecond earlier is refused, while one at
        // the very start may still be voided.
        QTest::newRow("a microsecond before the period")
            << true << true << false << qint64(-1)
            << "Ese ticket ya entro a un corte Y o Z. Anula antes de cerrar turno.";
        QTest::newRow("at the period start") << true << true << false << qint64(0) << "";
    }
    void voidChecksInOrder() {
        QFETCH(bool, isAdmin);
        QFETCH(bool, saleExists);
        QFETCH(bool, voided);
        QFETCH(qint64, createdOffsetMicros);
        QFETCH(QString, error);
        std::vector<Sale> saved;
        const SalesService service(std::make_unique<RecordingRepository<SalesRepository, Sale>>(saved));
        // The start carries 500 microseconds, so an offset of -1 gives 499 within the same
        // millisecond. A comparison that dropped microseconds would see equal times and wrongly
        // accept that sale.
        const DateTime periodStart = DateTime::local(2025, 9, 5, 8, 0, 0, 0, 500);
        Sale sale = saleAt(periodStart.addMicroseconds(createdOffsetMicros));
        sale.voided = voided;
        try {
            // A null pointer is how the caller says that the sale was not found; the service must
            // test it before reading any field.
            service.validateVoid(isAdmin, periodStart, saleExists ? &sale : nullptr);
            QCOMPARE(QString(), error);
        } catch (const StateError& refused) {
            QCOMPARE(refused.message(), error);
        }
    }

    void markVoidedTrimsTheReason_data() {
        QTest::addColumn<QString>("reason");
        // The column holds an optional, so rows must stream exactly that type. Blanks alone must
        // end as no reason at all, not as an empty string; padding goes but the spaces between
        // words stay.
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::newRow("blanks only") << "   " << std::optional<QString>();
        QTest::newRow("padded") << "  cliente se arrepintió "
                                << std::optional<QString>(QStringLiteral("cliente se arrepintió"));
    }
    void markVoidedTrimsTheReason() {
        QFETCH(QString, reason);
        QFETCH(std::optional<QString>, stored);
        Sale sale = saleAt(at(9));
        // The time and the name come from the caller, so they can be checked exactly: the sale is
        // from 09:00 and the void from 10:00.
        SalesService::markVoided(sale, reason, at(10), QStringLiteral("Ana"));
        QVERIFY(sale.voided);
        QCOMPARE(sale.voidReason, stored);
        QCOMPARE(sale.voidedAt, std::optional<DateTime>(at(10)));
        QCOMPARE(sale.voidedByName, std::optional<QString>(QStringLiteral("Ana")));
    }

    // Each list is flat: quantity, price, quantity, price. 0.125 is exact in binary, so it is a
    // true half cent and must become 0.13, where rounding to even would give 0.12. The last row is
    // 3 x 19.99 + 0.5 x 10.02 = 59.97 + 5.01 = 64.98.
    void quoteTotalIsRoundedHalfAwayFromZero_data() {
        QTest::addColumn<QList<double>>("qtyPricePairs");
        QTest::addColumn<double>("total");
        QTest::newRow("no lines") << QList<double>{} << 0.0;
        QTest::newRow("one eighth of a peso") << QList<double>{1, 0.125} << 0.13;
        QTest::newRow("two lines") << QList<double>{3, 19.99, 0.5, 10.02} << 64.98;
    }
    void quoteTotalIsRoundedHalfAwayFromZero() {
        QFETCH(QList<double>, qtyPricePairs);
        QFETCH(double, total);
        std::vector<Quote> saved;
        QuoteService service(std::make_unique<RecordingRepository<QuoteRepository, Quote>>(saved));
        Quote quote;
        quote.id = QStringLiteral("q1");
        // A deliberately stale total. Saving must replace it with the sum of the lines, even when
        // there are none and the sum is 0.
        quote.total = 999;
        // Testing i + 1 keeps the price index in range; a quantity left without a price at the end
        // would be skipped.
        for (qsizetype i = 0; i + 1 < qtyPricePairs.size(); i += 2) {
            QuoteLine line;
            line.qty = qtyPricePairs[i];
            line.unitPrice = qtyPricePairs[i + 1];
            quote.lines.push_back(line);
        }
        service.save(quote);
        QCOMPARE(quote.total, total);
        QCOMPARE(saved.size(), size_t(1));
        // The recorded copy is checked as well as the caller's quote, so the total has to be
        // worked out before the quote reaches the repository.
        QCOMPARE(saved.front().total, total);

        QuoteService::markConverted(quote, QStringLiteral("sale-9"));
        QCOMPARE(quote.status, QuoteStatus::converted);
        QCOMPARE(quote.saleId, std::optional<QString>(QStringLiteral("sale-9")));
    }

    void loyaltyRedeemsThenEarns_data() {
        QTest::addColumn<qint64>("points");
        QTest::addColumn<qint64>("redeemed");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<double>("pesosPerPoint");
        QTest::addColumn<double>("saleTotal");
        QTest::addColumn<qint64>("expected");
        // Redemption comes first and stops at zero: 5 - 8 gives 0, then 250 / 10 adds 25. Without
        // the floor the result would be 22.
        QTest::newRow("redeem more than held, then earn")
            << qint64(5) << qint64(8) << true << 10.0 << 250.0 << qint64(25);
        QTest::newRow("earn rounds down") << qint64(0) << qint64(0) << true << 10.0 << 95.0 << qint64(9);
        QTest::newRow("loyalty off only redeems")
            << qint64(40) << qint64(10) << false << 10.0 << 500.0 << qint64(30);
        // A rate of zero earns nothing instead of dividing by it; the 10 redeemed points are still
        // taken from the 40.
        QTest::newRow("no rate only redeems")
            << qint64(40) << qint64(10) << true << 0.0 << 500.0 << qint64(30);
    }
    void loyaltyRedeemsThenEarns() {
        QFETCH(qint64, points);
        QFETCH(qint64, redeemed);
        QFETCH(bool, enabled);
        QFETCH(double, pesosPerPoint);
        QFETCH(double, saleTotal);
        QFETCH(qint64, expected);
        Customer customer;
        customer.id = QStringLiteral("c1");
        customer.loyaltyPoints = points;
        CustomerService::applySaleLoyalty(customer, enabled, redeemed, pesosPerPoint, saleTotal);
        QCOMPARE(customer.loyaltyPoints, expected);
    }

    // The candidate in the test below runs from 10:00 to 11:00 with staff "ana" and place "m1".
    // Sharing either one during an overlap is a clash.
    void appointmentsClashOnSharedStaffOrPlace_data() {
        QTest::addColumn<Appointment>("other");
        QTest::addColumn<std::optional<QString>>("message");
        const auto none = std::optional<QString>();
        QTest::newRow("same staff overlapping")
            << appointment("b", at(10, 30), 30, "ana", std::nullopt)
            << std::optional<QString>(QStringLiteral("Estilista <b> ya tiene cita a esa hora"));
        QTest::newRow("same place overlapping")
            << appointment("b", at(10, 59), 30, std::nullopt, "m1")
            << std::optional<QString>(QStringLiteral("Mesa <b> ya está ocupado a esa hora"));
        // This one runs from 09:45 to 10:15 and shares both staff and place; a single message
        // comes back, the one about staff.
        QTest::newRow("staff reported before place")
            << appointment("b", at(9, 45), 30, "ana", "m1")
            << std::optional<QString>(QStringLiteral("Estilista <b> ya tiene cita a esa hora"));
        // Intervals are half open: a start at 11:00, just as the candidate ends, does not clash.
        QTest::newRow("back to back") << appointment("b", at(11), 30, "ana", "m1") << none;
        // Without a duration, the 09:00 appointment must not be stretched into the candidate's
        // hour.
        QTest::newRow("ends as it starts") << appointment("b", at(9), std::nullopt, "ana", "m1") << none;
        QTest::newRow("cancelled") << appointment("b", at(10), 30, "ana", "m1", AppointmentStatus::cancelled)
                                   << none;
        QTest::newRow("no show") << appointment("b", at(10), 30, "ana", "m1", AppointmentStatus::noShow)
                                 << none;
        QTest::newRow("other staff and place") << appointment("b", at(10), 60, "luis", "m2") << none;
        // The same id as the candidate is skipped, so an appointment can be checked against a list
        // that already contains it.
        QTest::newRow("itself") << appointment("a", at(10), 60, "ana", "m1") << none;
    }
    void appointmentsClashOnSharedStaffOrPlace() {
        QFETCH(Appointment, other);
        QFETCH(std::optional<QString>, message);
        const Appointment candidate = appointment("a", at(10), 60, "ana", "m1");
        QCOMPARE(clash(candidate, {other}), message);
    }

    // The noun is put before the label unless the label already begins with it as a whole word, in
    // either case. "mesa terraza" stays as it is, while "Mesanine" merely shares its first letters
    // and becomes "Mesa Mesanine".
    void aClashNamesItsPlaceOrStaffOnce_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("sharesStaff");
        QTest::addColumn<QString>("message");
        QTest::newRow("a place named by its noun")
            << "Mesa 3" << false << "Mesa 3 ya está ocupado a esa hora";
        QTest::newRow("its noun in lower case")
            << "mesa terraza" << false << "mesa terraza ya está ocupado a esa hora";
        QTest::newRow("the noun alone") << "Mesa" << false << "Mesa ya está ocupado a esa hora";
        QTest::newRow("a name that only begins like it")
            << "Mesanine" << false << "Mesa Mesanine ya está ocupado a esa hora";
        QTest::newRow("a place with a name of its own")
            << "Terraza" << false << "Mesa Terraza ya está ocupado a esa hora";
        QTest::newRow("a staff member") << "Ana" << true << "Estilista Ana ya tiene cita a esa hora";
        QTest::newRow("a staff member named by the noun")
            << "Estilista 2" << true << "Estilista 2 ya tiene cita a esa hora";
    }
    void aClashNamesItsPlaceOrStaffOnce() {
        QFETCH(QString, label);
        QFETCH(bool, sharesStaff);
        QFETCH(QString, message);
        const auto named = [&label](const Appointment&) { return label; };
        // The place is shared in each row. Staff is reported first, so leaving it unset is what
        // lets the place message appear.
        const Appointment other =
            appointment("b", at(10), 30, sharesStaff ? std::optional<QString>("ana") : std::nullopt, "m1");
        QCOMPARE(AppointmentService::conflict(appointment("a", at(10), 30, "ana", "m1"), {other}, named,
                                              QStringLiteral("Mesa"), named, QStringLiteral("Estilista")),
                 std::optional<QString>(message));
    }

    // A missing staff or place matches nobody, even with the other appointment covering exactly
    // the same hour.
    void appointmentWithoutStaffOrPlaceNeverClashes() {
        const Appointment candidate = appointment("a", at(10), 60, std::nullopt, std::nullopt);
        QCOMPARE(clash(candidate, {appointment("b", at(10), 60, "ana", "m1")}), std::optional<QString>());
    }

    void availableStartsEveryHalfHourThatFits() {
        const DateTime day = DateTime::local(2025, 9, 5);
        const Appointment ninetyMinutes = appointment("new", day, 90, "ana", std::nullopt);
        const auto freeDay = AppointmentService::availableStarts(ninetyMinutes, {}, day, day.addDays(1));
        // A 90-minute slot must end by midnight, so the last start is 22:30. Half-hour steps from
        // 00:00 to 22:30 make 45 intervals, hence 46 starts.
        QCOMPARE(freeDay.size(), size_t(46));
        QCOMPARE(freeDay.front(), day);
        QCOMPARE(freeDay.back(), DateTime::local(2025, 9, 5, 22, 30));

        // Ana is busy 10:00-11:00: starts from 09:00 to 10:30 overlap; 08:30 ends as hers begins.
        const auto busy = AppointmentService::availableStarts(
            ninetyMinutes, {appointment("b", at(10), 60, "ana", std::nullopt)}, day, day.addDays(1));
        // The starts lost are 09:00, 09:30, 10:00 and 10:30: 46 - 4 = 42.
        QCOMPARE(busy.size(), size_t(42));
        QVERIFY(std::find(busy.begin(), busy.end(), at(8, 30)) != busy.end());
        QVERIFY(std::find(busy.begin(), busy.end(), at(9)) == busy.end());
        QVERIFY(std::find(busy.begin(), busy.end(), at(10, 30)) == busy.end());
        QVERIFY(std::find(busy.begin(), busy.end(), at(11)) != busy.end());
    }

    void availableStartsRefusesNoDuration() {
        const DateTime day = DateTime::local(2025, 9, 5);
        const Appointment empty = appointment("new", day, 0, "ana", std::nullopt);
        try {
            AppointmentService::availableStarts(empty, {}, day, day.addDays(1));
            // Without this the test would pass when nothing is thrown, as the only comparison sits
            // in the handler.
            QFAIL("a zero duration was accepted");
        } catch (const ArgumentError& refused) {
            QCOMPARE(refused.message(), QStringLiteral("Duración y paso deben ser positivos"));
        }
    }

    void markChargedNamesTheSale() {
        Appointment booked = appointment("a", at(10), 60, "ana", std::nullopt);
        AppointmentService::markCharged(booked, QStringLiteral("s-1"));
        QCOMPARE(booked.status, AppointmentStatus::charged);
        QCOMPARE(booked.saleId, std::optional<QString>(QStringLiteral("s-1")));
    }
};

VELTO_TEST(DomainServicesTest)
#include "tst_domain_services.moc"
