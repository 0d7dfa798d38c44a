#include "quarnel/huge_page_resource.h"
#include "quarnel/store.h"

#include <QtTest>
#include <cstdint>
#include <cstring>

using namespace quarnel;

namespace {

constexpr std::size_t hugePage = HugePageResource::hugePageSize;

bool startsOnHugePage(const void* block) {
    return reinterpret_cast<std::uintptr_t>(block) % hugePage == 0;
}

} // namespace

class HugePageResourceTest : public QObject {
    Q_OBJECT

private slots:
    void blocksAreWholeAndLargeOnesStartOnAHugePage_data() {
        QTest::addColumn<qulonglong>("size");
        QTest::newRow("small") << qulonglong(48);
        QTest::newRow("just under a huge page") << qulonglong(hugePage - 16);
        QTest::newRow("one huge page") << qulonglong(hugePage);
        QTest::newRow("several and a bit") << qulonglong(3 * hugePage + 100);
    }

    // Every byte asked for can be written and read back, with blocks taken before and after it intact;
    // a block of a huge page or more starts on one, so that the kernel can back it with huge pages.
    void blocksAreWholeAndLargeOnesStartOnAHugePage() {
        QFETCH(qulonglong, size);
        HugePageResource& resource = HugePageResource::instance();
        constexpr std::size_t alignment = alignof(std::max_align_t);
        auto* before = static_cast<unsigned char*>(resource.allocate(size, alignment));
        auto* block = static_cast<unsigned char*>(resource.allocate(size, alignment));
        auto* after = static_cast<unsigned char*>(resource.allocate(size, alignment));
        std::memset(before, 1, size);
        std::memset(block, 2, size);
        std::memset(after, 3, size);
        QCOMPARE(reinterpret_cast<std::uintptr_t>(block) % alignment, std::uintptr_t(0));
        if (HugePageResource::mapsLargeBlocks() && size >= hugePage)
            QVERIFY(startsOnHugePage(block));
        resource.deallocate(block, size, alignment);
        QCOMPARE(before[0], 1);
        QCOMPARE(before[size - 1], 1);
        QCOMPARE(after[0], 3);
        QCOMPARE(after[size - 1], 3);
        resource.deallocate(before, size, alignment);
        resource.deallocate(after, size, alignment);
    }

    // More records than the largest chunk of a pool holds: their nodes span several chunks of huge
    // pages, which stay valid while records come and go and are given back with the store.
    void storeKeepsRecordsAcrossManyChunks() {
        constexpr qint64 count = 200'000;
        Store store(QStringLiteral("many"));
        for (qint64 key = 0; key < count; ++key)
            store.apply(Value(key), StoredValue(Value(key * 2)));
        for (qint64 key = 0; key < count; key += 2)
            store.apply(Value(key), std::nullopt);
        for (qint64 key = 0; key < count; key += 4)
            store.apply(Value(key), StoredValue(Value(-key)));
        QCOMPARE(qint64(store.records().size()), count / 2 + count / 4);
        qint64 previous = -1;
        for (const auto& [key, value] : store.records()) {
            QVERIFY(key.toInt() > previous);
            previous = key.toInt();
            const qint64 expected = key.toInt() % 2 == 0 ? -key.toInt() : key.toInt() * 2;
            QCOMPARE(value.decode().toInt(), expected);
        }
    }
};

VELTO_TEST(HugePageResourceTest)
#include "tst_huge_page_resource.moc"
