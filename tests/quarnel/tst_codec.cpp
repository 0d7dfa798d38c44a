/*
 * Checks how timestamps and blobs are turned into plain JSON values and back, using maps with a
 * single key that starts with "@". Most tests are tables of values run through the default codec:
 * pairs that must convert both ways, plain values that must come back sharing their storage, and
 * input that only decoding meets. One test goes further and takes a record through JSON text and
 * the parser.
 */
#include "quarnel/json_codec.h"
#include "quarnel/json_text.h"
#include "support/value_metatypes.h"

#include <QTest>

using namespace quarnel;

namespace {

const JsonEncodableCodec& codec() {
    return JsonEncodableCodec::defaultCodec();
}

// Has nine digits of fraction, so a codec that kept only milliseconds would fail the comparison.
const Timestamp someInstant(1'757'082'600, 123'456'789);
const QString someInstantText = QStringLiteral("2025-09-05T14:30:00.123456789Z");

} // namespace

class CodecTest : public QObject {
    Q_OBJECT

private slots:
    void encodeAndDecodeBack_data();
    void encodeAndDecodeBack();
    void plainValuesAreNotCopied_data();
    void plainValuesAreNotCopied();
    void decodeKeepsTagsThatDoNotRead_data();
    void decodeKeepsTagsThatDoNotRead();
    void decodeReadsTags_data();
    void decodeReadsTags();
    void encodedValuesSurviveTheLine();
    void supportsOnlyTheTaggedKinds();
};

// Each row is used in both directions, so the encoded form must also decode to exactly the
// original value.
void CodecTest::encodeAndDecodeBack_data() {
    QTest::addColumn<Value>("value");
    QTest::addColumn<Value>("encoded");
    QTest::newRow("timestamp in a map") << Value(Map{{"a", someInstant}, {"b", 1}})
                                        << Value(Map{{"a", Map{{"@Timestamp", someInstantText}}}, {"b", 1}});
    QTest::newRow("blob in a list") << Value(makeList(Blob(QByteArray("\x01\x02\x03", 3)), "x"))
                                    << Value(makeList(Map{{"@Blob", "AQID"}}, "x"));
    // A fraction of zero is still written with three digits.
    QTest::newRow("timestamp alone") << Value(Timestamp(0, 0))
                                     << Value(Map{{"@Timestamp", "1970-01-01T00:00:00.000Z"}});
    // A lone key starting with "@" would read as a tag, so encoding puts the map under a single
    // "@", which decoding takes off again.
    QTest::newRow("map that looks tagged is wrapped")
        << Value(Map{{"@x", 1}}) << Value(Map{{"@", Map{{"@x", 1}}}});
    // Without the wrapper this ordinary map would come back as a timestamp.
    QTest::newRow("map with a tag's own name is wrapped")
        << Value(Map{{"@Timestamp", someInstantText}})
        << Value(Map{{"@", Map{{"@Timestamp", someInstantText}}}});
    QTest::newRow("two keys starting with @ stay")
        << Value(Map{{"@x", 1}, {"@y", 2}}) << Value(Map{{"@x", 1}, {"@y", 2}});
    // Wrapping does not replace encoding: the timestamp inside the wrapped map still gets its own
    // tag.
    QTest::newRow("wrapped map holding a timestamp")
        << Value(Map{{"@at", someInstant}})
        << Value(Map{{"@", Map{{"@at", Map{{"@Timestamp", someInstantText}}}}}});
    QTest::newRow("wrapped map inside a wrapped map")
        << Value(Map{{"@a", Map{{"@b", 1}}}}) << Value(Map{{"@", Map{{"@a", Map{{"@", Map{{"@b", 1}}}}}}}});
    QTest::newRow("deep in lists of maps, key order kept")
        << Value(Map{{"z", makeList(Map{{"y", makeList(Blob("a"))}})}, {"a", 1}})
        << Value(Map{{"z", makeList(Map{{"y", makeList(Map{{"@Blob", "YQ=="}})}})}, {"a", 1}});
}

void CodecTest::encodeAndDecodeBack() {
    QFETCH(Value, value);
    QFETCH(Value, encoded);
    QCOMPARE(codec().encode(value), encoded);
    QCOMPARE(codec().decode(encoded), value);
    // Compares the keys in sequence too, to check their order: in the last row "z" must stay
    // before "a".
    if (value.isMap())
        QCOMPARE(codec().decode(encoded).toMap().keys(), value.toMap().keys());
}

void CodecTest::plainValuesAreNotCopied_data() {
    QTest::addColumn<Value>("value");
    // The "@" key has a neighbour here, so the map does not look tagged and needs no wrapper.
    QTest::newRow("map") << Value(Map{{"a", makeList(1, Map{{"b", "c"}})}, {"@", 2}});
    QTest::newRow("list") << Value(makeList(Map{{"a", 1}}, List{}));
}

void CodecTest::plainValuesAreNotCopied() {
    QFETCH(Value, value);
    // Both directions must hand back the same shared storage, not merely an equal value.
    for (const Value& result : {codec().encode(value), codec().decode(value)}) {
        QCOMPARE(result, value);
        if (value.isMap())
            QVERIFY(result.toMap().isSharedWith(value.toMap()));
        else
            QVERIFY(result.toList().isSharedWith(value.toList()));
    }
}

// Tags with content of the wrong type or unreadable text, and unknown tags, must come through
// decoding unchanged instead of raising or losing data.
void CodecTest::decodeKeepsTagsThatDoNotRead_data() {
    QTest::addColumn<Value>("value");
    QTest::newRow("timestamp tag holding a number") << Value(Map{{"@Timestamp", 42}});
    QTest::newRow("timestamp tag holding other text") << Value(Map{{"@Timestamp", "yesterday"}});
    QTest::newRow("timestamp outside the range") << Value(Map{{"@Timestamp", "10000-01-01T00:00:00.000Z"}});
    QTest::newRow("blob tag holding bad base64") << Value(Map{{"@Blob", "!!"}});
    QTest::newRow("unknown tag") << Value(Map{{"@Money", "12.50"}});
    QTest::newRow("inside a list") << Value(makeList(Map{{"@Blob", List{}}}));
}

void CodecTest::decodeKeepsTagsThatDoNotRead() {
    QFETCH(Value, value);
    QCOMPARE(codec().decode(value), value);
}

void CodecTest::decodeReadsTags_data() {
    QTest::addColumn<Value>("encoded");
    QTest::addColumn<Value>("decoded");
    QTest::newRow("wrapper holding a number") << Value(Map{{"@", 5}}) << Value(5);
    // Unlike a map under the wrapper, a list there is returned as it stands, so the blob tag
    // inside it stays a map.
    QTest::newRow("wrapper holding a list is not decoded further")
        << Value(Map{{"@", makeList(Map{{"@Blob", "YQ=="}})}}) << Value(makeList(Map{{"@Blob", "YQ=="}}));
    // 16:30 at an offset of two hours is 14:30 in UTC, the same instant as above.
    QTest::newRow("timestamp with a zone offset")
        << Value(Map{{"@Timestamp", "2025-09-05T16:30:00.123456789+02:00"}}) << Value(someInstant);
    QTest::newRow("blob") << Value(makeList(Map{{"@Blob", "AQI="}}))
                          << Value(makeList(Blob(QByteArray("\x01\x02", 2))));
}

void CodecTest::decodeReadsTags() {
    QFETCH(Value, encoded);
    QFETCH(Value, decoded);
    QCOMPARE(codec().decode(encoded), decoded);
}

void CodecTest::encodedValuesSurviveTheLine() {
    // The blob needs its explicit length because its first byte is zero. The timestamp is the
    // start of year 1, and the inner map with "@x" needs a wrapper, while the record itself has
    // four keys and needs none.
    const Map record{{"when", someInstant},
                     {"bytes", Blob(QByteArray("\x00\xff\x10", 3))},
                     {"@tagged", makeList(Timestamp(-62'135'596'800, 0))},
                     {"plain", Map{{"@x", 1}}}};
    const QByteArray line = writeJson(codec().encode(record));
    JsonParser parser;
    QCOMPARE(codec().decode(parser.parse(line)), Value(record));
}

void CodecTest::supportsOnlyTheTaggedKinds() {
    QVERIFY(codec().supportsType(someInstant));
    QVERIFY(codec().supportsType(Blob()));
    // Maps are not reported as supported, although encoding may wrap them.
    for (const Value& other : {Value(), Value(1), Value("a"), Value(Map{}), Value(List{})})
        QVERIFY(!codec().supportsType(other));
}

VELTO_TEST(CodecTest)
#include "tst_codec.moc"
