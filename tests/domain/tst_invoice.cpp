/*
 * Checks how an invoice and its concept lines turn into a quarnel Map and back, and how concept
 * amounts and the stamped state are computed. Two builders supply the data: a map holding just
 * three keys and an invoice with its fields filled in. The tests change one key or field of these
 * and compare the result. Reading is strict about types and about a few required keys, but lenient
 * about unknown words and missing optional values, so the tests come in pairs showing which input
 * falls back to a default and which throws quarnel::Error.
 */
#include "domain/models/invoices/invoice.h"
#include "support/map_fixtures.h"

#include <QTest>

using namespace velto;
using namespace velto::test;
using quarnel::List;
using quarnel::Map;
using quarnel::Value;


namespace {

// The smallest map the tests read successfully, and the base for the lenient and broken variants.
// Since it reads without error, a failure in a variant comes from the one key that the variant
// changed.
Map minimalInvoice() {
    return Map{{"id", "inv-1"}, {"saleId", "sale-1"}, {"createdAt", "2025-09-05T14:30:00.000"}};
}

// Sets values that differ from the defaults wherever a lost field should show, such as folio 57
// instead of 0 and usd instead of mxn. A field left at its default here would survive a round trip
// even if it were not written.
Invoice fullInvoice() {
    Invoice invoice;
    invoice.id = QStringLiteral("inv-9");
    invoice.saleId = QStringLiteral("sale-9");
    // The last two arguments are 120 milliseconds and 456 microseconds. They make a writer or
    // reader that stops at milliseconds fail the comparisons.
    invoice.createdAt = DateTime::local(2025, 9, 5, 14, 30, 5, 120, 456);
    invoice.folio = 57;
    invoice.uuid = QStringLiteral("6f1c2a4e-1111-4a2b-9c3d-000000000001");
    invoice.currency = MoneyCurrency::usd;
    invoice.exchangeRate = 17.25;
    invoice.total = 10.01;
    // Agrees with the two values above: 10.01 × 17.25 = 172.6725, rounded to 172.67. It is set by
    // hand and not derived by the invoice.
    invoice.totalMxn = 172.67;
    invoice.issuerRfc = QStringLiteral("AAA010101AAA");
    invoice.issuerName = QStringLiteral("ABARROTES LA ESQUINA");
    invoice.issuerZip = QStringLiteral("06600");
    invoice.issuerRegime = QStringLiteral("601");
    invoice.receptorRfc = QStringLiteral("GODE561231GR8");
    invoice.receptorName = QStringLiteral("EMILIA GÓMEZ DÍAZ");
    invoice.receptorZip = QStringLiteral("22000");
    invoice.receptorRegime = QStringLiteral("612");
    invoice.cfdiUse = QStringLiteral("G01");
    invoice.paymentMethod = QStringLiteral("PPD");
    invoice.paymentForm = QStringLiteral("03");
    invoice.email = QStringLiteral("emilia@example.mx");
    invoice.status = InvoiceStatus::cancelled;
    invoice.cancelReason = CfdiCancelReason::notCarriedOut;
    invoice.cancelledAt = DateTime::local(2025, 9, 6, 9, 0, 0, 5);
    invoice.cancelledByName = QStringLiteral("Ana");
    invoice.substituteUuid = QStringLiteral("6f1c2a4e-1111-4a2b-9c3d-000000000002");
    invoice.documentKind = QStringLiteral("nominative");
    invoice.cloudDocumentId = QStringLiteral("doc-77");
    invoice.idempotencyKey = QStringLiteral("sale-sale-9-doc-57");
    invoice.stampedAt = DateTime::local(2025, 9, 5, 14, 31);
    // One taxed and one untaxed line, so both paths of build() are stored. The first has base 2 ×
    // 18.5 = 37.00, tax 5.92 and importe 42.92. The second has tax object "01" and no unit name,
    // so it also carries an empty optional through the map.
    invoice.concepts = {
        FiscalConceptSnapshot::build(0, QStringLiteral("item-1"), QStringLiteral("50202306"),
                                     QStringLiteral("H87"), QStringLiteral("Pieza"),
                                     QStringLiteral("Refresco"), 2, 18.5, QStringLiteral("02"), 0.16),
        FiscalConceptSnapshot::build(1, QStringLiteral("item-2"), QStringLiteral("01010101"),
                                     QStringLiteral("E48"), std::nullopt, QStringLiteral("Servicio"), 1, 100,
                                     QStringLiteral("01"), 0),
    };
    return invoice;
}

} // namespace

// Qt Test runs each private slot as a test and pairs a slot with its "_data" twin by name, calling
// it once per row; renaming one without the other breaks the pair. Q_OBJECT in a .cpp file also
// needs the matching .moc include at the end.
class TestInvoice : public QObject {
    Q_OBJECT

private slots:
    // Fixes the exact key order of the map, not just its contents. Adding, dropping or moving a
    // key in toMap() means changing this list too.
    void writesEveryKeyInOrder() {
        Invoice invoice = fullInvoice();
        // Three optionals are emptied to show that an absent value is written as a null under its
        // key. If toMap() skipped empty optionals, the key list below would come out shorter.
        invoice.email.reset();
        invoice.cancelReason.reset();
        invoice.stampedAt.reset();
        const Map map = invoice.toMap();
        const std::vector<QString> expected{"id",
                                            "saleId",
                                            "createdAt",
                                            "folio",
                                            "uuid",
                                            "currency",
                                            "exchangeRate",
                                            "total",
                                            "totalMxn",
                                            "issuerRfc",
                                            "issuerName",
                                            "issuerZip",
                                            "issuerRegime",
                                            "receptorRfc",
                                            "receptorName",
                                            "receptorZip",
                                            "receptorRegime",
                                            "cfdiUse",
                                            "paymentMethod",
                                            "paymentForm",
                                            "email",
                                            "status",
                                            "cancelReason",
                                            "cancelledAt",
                                            "cancelledByName",
                                            "substituteUuid",
                                            "documentKind",
                                            "cloudDocumentId",
                                            "idempotencyKey",
                                            "stampedAt",
                                            "concepts"};
        // Compares the sequence, so this is also what proves that the keys of the emptied
        // optionals are present; the null checks after it speak only about their values.
        QCOMPARE(map.keys(), expected);
        QVERIFY(map.value(u"email").isNull());
        QVERIFY(map.value(u"cancelReason").isNull());
        QVERIFY(map.value(u"stampedAt").isNull());
        QCOMPARE(map.value(u"folio"), Value(57));
        // Enums are stored by name, not by number, so renaming an enumerator's stored text would
        // change the data format.
        QCOMPARE(map.value(u"currency"), Value("usd"));
        QCOMPARE(map.value(u"status"), Value("cancelled"));
        // Milliseconds and microseconds join into one six-digit fraction: 5 s, 120 ms and 456 µs
        // give "05.120456".
        QCOMPARE(map.value(u"createdAt"), Value("2025-09-05T14:30:05.120456"));
        QCOMPARE(map.value(u"concepts").toList().size(), 2);
    }

    // Comparing the two maps covers every key that is written, but a loss made by toMap() itself
    // would be equal on both sides. The direct comparisons after it close that gap for the
    // timestamp, the cancel reason and the concepts.
    void roundTripsEveryField() {
        const Invoice original = fullInvoice();
        const Invoice read = Invoice::fromMap(original.toMap());
        QCOMPARE(read.toMap(), original.toMap());
        QCOMPARE(read.createdAt, original.createdAt);
        QCOMPARE(read.cancelReason, original.cancelReason);
        QCOMPARE(read.concepts, original.concepts);
    }

    // Pins the value that each of these fields takes when its key is missing. Stored invoices that
    // lack a key depend on these defaults, so changing one changes how existing data reads.
    void readsDefaultsOfAMinimalMap() {
        const Invoice invoice = Invoice::fromMap(minimalInvoice());
        QCOMPARE(invoice.folio, 0);
        QCOMPARE(invoice.uuid, QString());
        QCOMPARE(invoice.currency, MoneyCurrency::mxn);
        QCOMPARE(invoice.exchangeRate, 1.0);
        QCOMPARE(invoice.receptorRfc, QStringLiteral("XAXX010101000"));
        QCOMPARE(invoice.receptorName, QStringLiteral("Publico en general"));
        QCOMPARE(invoice.cfdiUse, QStringLiteral("G03"));
        QCOMPARE(invoice.paymentMethod, QStringLiteral("PUE"));
        QCOMPARE(invoice.paymentForm, QStringLiteral("99"));
        QCOMPARE(invoice.documentKind, QStringLiteral("nominative"));
        QCOMPARE(invoice.status, InvoiceStatus::draft);
        // Optional fields stay empty instead of taking a made-up value, which lets callers tell
        // "not cancelled" or "not stamped" from a real date.
        QVERIFY(!invoice.cancelReason && !invoice.cancelledAt && !invoice.stampedAt && !invoice.email);
        QVERIFY(invoice.concepts.empty());
    }

    // A key that is present with a null must behave like a missing key. Without this, a null could
    // turn into an empty text where a default such as "99" is expected.
    void nullTextKeysTakeTheirDefaults() {
        Map map = minimalInvoice();
        // Mixes keys with a text default and keys whose default is empty, uuid and issuerRfc, so
        // both kinds of fallback meet a null.
        for (const char* key : {"receptorRfc", "receptorName", "cfdiUse", "paymentMethod", "paymentForm",
                                "documentKind", "uuid", "issuerRfc"})
            map.insert(QString::fromLatin1(key), Value());
        const Invoice invoice = Invoice::fromMap(map);
        QCOMPARE(invoice.receptorRfc, QStringLiteral("XAXX010101000"));
        QCOMPARE(invoice.paymentForm, QStringLiteral("99"));
        QCOMPARE(invoice.documentKind, QStringLiteral("nominative"));
        QCOMPARE(invoice.issuerRfc, QString());
    }

    // Text that matches no status, and null, read as draft. The match is exact: "Stamped" with a
    // capital is unknown. A value of the wrong type is another matter and throws, as the "status
    // number" row of rejectsBrokenMaps shows.
    void readsStatusLeniently_data() {
        QTest::addColumn<Value>("stored");
        QTest::addColumn<InvoiceStatus>("expected");
        QTest::newRow("legacy issued") << Value("issued") << InvoiceStatus::draft;
        QTest::newRow("unknown") << Value("timbrada") << InvoiceStatus::draft;
        QTest::newRow("other case") << Value("Stamped") << InvoiceStatus::draft;
        QTest::newRow("null") << Value() << InvoiceStatus::draft;
        QTest::newRow("stamped") << Value("stamped") << InvoiceStatus::stamped;
        QTest::newRow("cancelRejected") << Value("cancelRejected") << InvoiceStatus::cancelRejected;
    }
    void readsStatusLeniently() {
        QFETCH(Value, stored);
        QFETCH(InvoiceStatus, expected);
        QCOMPARE(Invoice::fromMap(with(minimalInvoice(), "status", stored)).status, expected);
    }

    // The map holds the enumerator's name, not its motive code. "01" is the motive of
    // errorWithRelation, yet as a stored value it is unknown and leaves the reason empty.
    void unknownCancelReasonReadsAsNone() {
        const Invoice unknown = Invoice::fromMap(with(minimalInvoice(), "cancelReason", "01"));
        QVERIFY(!unknown.cancelReason.has_value());
        const Invoice known = Invoice::fromMap(with(minimalInvoice(), "cancelReason", "errorWithRelation"));
        QCOMPARE(known.cancelReason, std::optional(CfdiCancelReason::errorWithRelation));
    }

    // Ties each reason to its two-digit motive. Reordering the enumerators must not change these
    // pairs.
    void cancelMotivesFollowDeclarationOrder() {
        QCOMPARE(cfdiCancelMotive(CfdiCancelReason::errorWithRelation), QStringLiteral("01"));
        QCOMPARE(cfdiCancelMotive(CfdiCancelReason::errorNoRelation), QStringLiteral("02"));
        QCOMPARE(cfdiCancelMotive(CfdiCancelReason::notCarriedOut), QStringLiteral("03"));
        QCOMPARE(cfdiCancelMotive(CfdiCancelReason::relatedGlobal), QStringLiteral("04"));
    }

    // Covers text that is no date at all and text shaped like a date with month 13. Both leave an
    // optional date empty, whereas the same "ayer" in the required createdAt throws.
    void unparseableOptionalDatesReadAsNone() {
        Map map = with(minimalInvoice(), "cancelledAt", "ayer");
        map.insert("stampedAt", "2025-13-45");
        const Invoice invoice = Invoice::fromMap(map);
        QVERIFY(!invoice.cancelledAt.has_value());
        QVERIFY(!invoice.stampedAt.has_value());
    }

    // Each row spoils one key of a good map. The rows mark the limit of leniency: a required key
    // that is missing or unreadable, or a value of the wrong type, is an error even for optional
    // fields such as email.
    void rejectsBrokenMaps_data() {
        QTest::addColumn<Map>("map");
        const Map base = minimalInvoice();
        QTest::newRow("id missing") << without(base, "id");
        QTest::newRow("saleId number") << with(base, "saleId", 12);
        QTest::newRow("createdAt missing") << without(base, "createdAt");
        QTest::newRow("createdAt not a date") << with(base, "createdAt", "ayer");
        // Digits in a text are not converted: "57" is refused where the number 57 is wanted.
        QTest::newRow("folio text") << with(base, "folio", "57");
        QTest::newRow("receptorRfc number") << with(base, "receptorRfc", 1);
        QTest::newRow("email bool") << with(base, "email", true);
        QTest::newRow("status number") << with(base, "status", 3);
        // An optional date may be missing, null or unparseable text, but a number is not taken as
        // a timestamp.
        QTest::newRow("cancelledAt number") << with(base, "cancelledAt", 1725000000);
        QTest::newRow("stampedAt map") << with(base, "stampedAt", Map{});
        // An entry that is a map is read as a concept, and a type error inside it fails the whole
        // invoice. Entries that are not maps are skipped instead, as readsConceptsLeniently shows.
        QTest::newRow("concept with text quantity")
            << with(base, "concepts", List{Map{{"itemId", "a"}, {"cantidad", "2"}}});
    }
    void rejectsBrokenMaps() {
        QFETCH(Map, map);
        // Asks for quarnel::Error in particular; an exception of an unrelated type fails the test.
        QVERIFY_THROWS_EXCEPTION(quarnel::Error, Invoice::fromMap(map));
    }

    // A "concepts" value that is no list gives no concepts, and list entries that are no maps are
    // dropped while the others keep their order.
    void readsConceptsLeniently_data() {
        QTest::addColumn<Value>("stored");
        QTest::addColumn<QStringList>("itemIds");
        QTest::newRow("text") << Value("x") << QStringList{};
        QTest::newRow("number") << Value(3) << QStringList{};
        // Of four entries only the two maps remain, so the ids read are a and c.
        QTest::newRow("mixed") << Value(List{Map{{"itemId", "a"}}, "b", Map{{"itemId", "c"}}, 4})
                               << QStringList{"a", "c"};
    }
    void readsConceptsLeniently() {
        QFETCH(Value, stored);
        QFETCH(QStringList, itemIds);
        const Invoice invoice = Invoice::fromMap(with(minimalInvoice(), "concepts", stored));
        QStringList read;
        // The trailing underscore is needed because "concept" is a keyword since C++20.
        for (const auto& concept_ : invoice.concepts)
            read.append(concept_.itemId);
        QCOMPARE(read, itemIds);
    }

    // Both conditions must hold: the status is stamped and the uuid has something other than
    // blanks. A cancelled invoice keeps its uuid but no longer counts as stamped.
    void isStampedNeedsStatusAndUuid_data() {
        QTest::addColumn<InvoiceStatus>("status");
        QTest::addColumn<QString>("uuid");
        QTest::addColumn<bool>("stamped");
        QTest::newRow("stamped with uuid") << InvoiceStatus::stamped << "6f1c2a4e" << true;
        QTest::newRow("stamped without uuid") << InvoiceStatus::stamped << "" << false;
        QTest::newRow("stamped blank uuid") << InvoiceStatus::stamped << "   " << false;
        QTest::newRow("cancelled with uuid") << InvoiceStatus::cancelled << "6f1c2a4e" << false;
    }
    void isStampedNeedsStatusAndUuid() {
        QFETCH(InvoiceStatus, status);
        QFETCH(QString, uuid);
        QFETCH(bool, stamped);
        Invoice invoice = Invoice::fromMap(minimalInvoice());
        // Status and uuid are set on the object after reading, so the rows test isStamped() alone
        // and not the map reader.
        invoice.status = status;
        invoice.uuid = uuid;
        QCOMPARE(invoice.isStamped(), stamped);
    }

    // The amounts are rounded to cents step by step: base from quantity × price, tax from the
    // rounded base, then importe as their sum. Tax applies just when the trimmed tax object is
    // "02".
    void buildsConceptAmounts_data() {
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("unitPrice");
        QTest::addColumn<QString>("taxObject");
        QTest::addColumn<double>("ivaRate");
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("iva");
        QTest::addColumn<double>("importe");
        // 0.125 is exact in binary, so this is a true tie: it becomes 0.13, where rounding to even
        // would give 0.12. The tax is 0.13 × 0.16 = 0.0208, so 0.02, and the sum is 0.15.
        QTest::newRow("half cent rounds away from zero")
            << 1.0 << 0.125 << "02" << 0.16 << 0.13 << 0.02 << 0.15;
        QTest::newRow("not a tax object") << 1.0 << 0.125 << "01" << 0.16 << 0.13 << 0.0 << 0.13;
        QTest::newRow("code with blanks is still taxed")
            << 1.0 << 0.125 << " 02 " << 0.16 << 0.13 << 0.02 << 0.15;
        // 3 × 33.33 = 99.99, and 99.99 × 0.16 = 15.9984 rounds up to 16.00, which gives 115.99.
        QTest::newRow("three units at 16 percent") << 3.0 << 33.33 << "02" << 0.16 << 99.99 << 16.0 << 115.99;
        QTest::newRow("eight percent border zone") << 2.5 << 10.0 << "02" << 0.08 << 25.0 << 2.0 << 27.0;
        QTest::newRow("exempt code") << 1.0 << 50.0 << "03" << 0.16 << 50.0 << 0.0 << 50.0;
    }
    void buildsConceptAmounts() {
        QFETCH(double, qty);
        QFETCH(double, unitPrice);
        QFETCH(QString, taxObject);
        QFETCH(double, ivaRate);
        QFETCH(double, base);
        QFETCH(double, iva);
        QFETCH(double, importe);
        // The texts carry blanks on purpose, to show which of them build() trims.
        const FiscalConceptSnapshot concept_ = FiscalConceptSnapshot::build(
            4, QStringLiteral("item-1"), QStringLiteral(" 50202306 "), QStringLiteral(" H87"),
            QStringLiteral(" Pieza "), QStringLiteral(" Pan "), qty, unitPrice, taxObject, ivaRate);
        QCOMPARE(concept_.base, base);
        QCOMPARE(concept_.ivaAmount, iva);
        QCOMPARE(concept_.importe, importe);
        // The rate is kept as given even when the tax object leaves the line untaxed; just the
        // amount becomes 0. Code that sums tax must therefore use ivaAmount and not recompute it
        // from the rate.
        QCOMPARE(concept_.ivaRate, ivaRate);
        QCOMPARE(concept_.descuento, 0.0);
        QCOMPARE(concept_.iepsRate, 0.0);
        QCOMPARE(concept_.iepsAmount, 0.0);
        QCOMPARE(concept_.objetoImp, taxObject.trimmed());
        QCOMPARE(concept_.claveProdServ, QStringLiteral("50202306"));
        QCOMPARE(concept_.claveUnidad, QStringLiteral("H87"));
        QCOMPARE(concept_.description, QStringLiteral("Pan"));
        // The unit name keeps its blanks, unlike the codes and the description around it.
        QCOMPARE(concept_.unidad, std::optional<QString>(QStringLiteral(" Pieza ")));
        QCOMPARE(concept_.lineIndex, 4);
        QCOMPARE(concept_.cantidad, qty);
        QCOMPARE(concept_.valorUnitario, unitPrice);
    }

    // Pins the key order of a concept's map and reads it back. The empty unit shows that, as in an
    // invoice, a missing optional is written as null and returns as empty.
    void conceptMapFormRoundTrips() {
        const FiscalConceptSnapshot concept_ = FiscalConceptSnapshot::build(
            2, QStringLiteral("item-7"), QStringLiteral("50202306"), QStringLiteral("H87"), std::nullopt,
            QStringLiteral("Leche"), 1.5, 27.9, QStringLiteral("02"), 0.16);
        const Map map = concept_.toMap();
        const std::vector<QString> expected{"lineIndex", "itemId",      "claveProdServ", "claveUnidad",
                                            "unidad",    "description", "cantidad",      "valorUnitario",
                                            "descuento", "objetoImp",   "base",          "ivaRate",
                                            "ivaAmount", "iepsRate",    "iepsAmount",    "importe"};
        QCOMPARE(map.keys(), expected);
        QCOMPARE(map.value(u"lineIndex"), Value(2));
        QVERIFY(map.value(u"unidad").isNull());
        QCOMPARE(FiscalConceptSnapshot::fromMap(map), concept_);
    }

    // A single key is enough to read a concept, which is why a map with just an itemId works in
    // the lenient tests. The line index 3.9 becomes 3, so a fraction is cut off and not rounded to
    // 4.
    void conceptReaderDefaultsEveryKey() {
        const FiscalConceptSnapshot concept_ = FiscalConceptSnapshot::fromMap(Map{{"lineIndex", 3.9}});
        QCOMPARE(concept_.lineIndex, 3);
        QCOMPARE(concept_.itemId, QString());
        QCOMPARE(concept_.objetoImp, QString());
        QVERIFY(!concept_.unidad.has_value());
        QCOMPARE(concept_.importe, 0.0);
    }
};

VELTO_TEST(TestInvoice)
#include "tst_invoice.moc"
