/*
 * Compares the keys derived from one fixed password and salt with known answers at rising round
 * counts, and checks that a count below one yields an empty result.
 */
#include "core/password_hash.h"

#include <QTest>

using namespace velto;

// The published PBKDF2-HMAC-SHA256 vectors for "password" and "salt".
class TestPasswordHash : public QObject {
    Q_OBJECT

private slots:
    void derivesKnownKeys_data() {
        QTest::addColumn<int>("iterations");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("one round") << 1
                                   << QByteArray::fromHex(
                                          "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
        // With one round the key is the first HMAC output itself; two is the smallest count where
        // a second output is XORed in, so this row catches a broken chain.
        QTest::newRow("two rounds")
            << 2 << QByteArray::fromHex("ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43");
        QTest::newRow("4096 rounds")
            << 4096
            << QByteArray::fromHex("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
    }
    void derivesKnownKeys() {
        QFETCH(int, iterations);
        QFETCH(QByteArray, expected);
        QCOMPARE(pbkdf2Sha256("password", "salt", iterations), expected);
    }

    // A key needs at least one round, so callers must treat an empty array as a failure.
    void belowOneRoundGivesNoKey() { QVERIFY(pbkdf2Sha256("password", "salt", 0).isEmpty()); }
};

VELTO_TEST(TestPasswordHash)
#include "tst_password_hash.moc"
