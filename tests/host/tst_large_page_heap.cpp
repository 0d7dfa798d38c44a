#include "large_page_heap.h"

#include <QFile>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <thread>

namespace {

constexpr qsizetype largePage = qsizetype{2} << 20;
// The free end of the heap before the stretch, where a block may begin (the C library keeps less than this
// much free there).
constexpr qsizetype heapFreeEnd = 128 * 1024;

// How many bytes of a block lie in mappings of this process that ask the kernel for large pages.
qsizetype bytesOnLargePages(const char* block, qsizetype size) {
    QFile maps(QStringLiteral("/proc/self/smaps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    const auto first = reinterpret_cast<quintptr>(block);
    const quintptr last = first + quintptr(size);
    quintptr overlap = 0;
    qsizetype total = 0;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if (line.startsWith("VmFlags:")) {
            if (line.mid(8).simplified().split(' ').contains("hg"))
                total += qsizetype(overlap);
            continue;
        }
        const QByteArrayList bounds = line.left(line.indexOf(' ')).split('-');
        bool startRead = false;
        bool endRead = false;
        const quintptr start = bounds.value(0).toULongLong(&startRead, 16);
        const quintptr end = bounds.value(1).toULongLong(&endRead, 16);
        if (bounds.size() == 2 && startRead && endRead)
            overlap = std::max(start, first) < std::min(end, last)
                          ? std::min(end, last) - std::max(start, first)
                          : 0;
    }
    return total;
}

} // namespace

class LargePageHeapTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!QFile::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled")))
            QSKIP("this system has no large pages to ask for");
        velto::useLargePagesForHeap();
    }

    // A window's buffer comes from the stretch that asks for large pages, not from a mapping of its own,
    // which would fault a small page at a time. Only the stretch's start, below its first large page's
    // boundary, may stay on small pages, with the free end of the heap before it.
    void aWindowBufferComesFromTheLargePageStretch_data() {
        QTest::addColumn<qsizetype>("bytes");
        QTest::addColumn<bool>("onAnotherThread");
        QTest::newRow("1366x768") << qsizetype{1366 * 768 * 4} << false;
        QTest::newRow("a 4K screen") << qsizetype{3840 * 2160 * 4} << false;
        // As the database's records, read on a thread of their own.
        QTest::newRow("on another thread") << qsizetype{1366 * 768 * 4} << true;
    }

    void aWindowBufferComesFromTheLargePageStretch() {
        QFETCH(qsizetype, bytes);
        QFETCH(bool, onAnotherThread);
        std::unique_ptr<char[]> buffer;
        const auto allocate = [&] { buffer.reset(new char[std::size_t(bytes)]); };
        if (onAnotherThread)
            std::thread(allocate).join();
        else
            allocate();
        const qsizetype onLargePages = bytesOnLargePages(buffer.get(), bytes);
        QVERIFY2(onLargePages >= bytes - largePage - heapFreeEnd,
                 qPrintable(QStringLiteral("%1 of %2 bytes on large pages").arg(onLargePages).arg(bytes)));
    }

    // A large business's records (a GiB and more) grow the heap far past what a small one's start touches:
    // the stretch ahead of them asks for large pages too, used or not yet. A small record may still begin
    // in the heap's free end before the stretch.
    void theStretchHoldsALargeBusinessRecords() {
        QFile overcommit(QStringLiteral("/proc/sys/vm/overcommit_memory"));
        if (overcommit.open(QIODevice::ReadOnly) && overcommit.readAll().trimmed() == "2")
            QSKIP("this system lends no address space it could not back: the stretch stays small");
        const std::unique_ptr<char[]> record(new char[64]);
        constexpr qsizetype ahead = qsizetype{512} << 20;
        const qsizetype onLargePages = bytesOnLargePages(record.get(), ahead);
        QVERIFY2(onLargePages >= ahead - largePage - heapFreeEnd,
                 qPrintable(QStringLiteral("%1 of %2 bytes on large pages").arg(onLargePages).arg(ahead)));
    }
};

QTEST_APPLESS_MAIN(LargePageHeapTest)
#include "tst_large_page_heap.moc"
