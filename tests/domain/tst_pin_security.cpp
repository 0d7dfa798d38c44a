/*
 * Checks how PinSecurity stores and verifies the secret of an AppUser. Fixed hashes go straight
 * into verifyPassword, while values written by setPin and setPassword are read back through that
 * same call, so writing and reading are held to one format. Slots ending in _data fill a table
 * whose rows Qt Test passes to the slot named without the suffix, which fetches the columns by
 * name and type.
 */
#include "core/password_hash.h"
#include "domain/security/pin_security.h"

#include <QTest>
#include <limits>

using namespace velto;

namespace {
AppUser user() {
    return AppUser("u1", "Ana", "ana", UserRole::cashier, false);
}

// Hashes computed with an independent PBKDF2-HMAC-SHA256 implementation.
AppUser hashedUser(const QString& salt, const QString& hash) {
    AppUser hashed = user();
    hashed.pinSalt = salt;
    hashed.pinHash = hash;
    // Must equal the round count behind the fixed hashes below; any other number derives different
    // bytes and the matching rows fail.
    hashed.pinIterations = 20000;
    return hashed;
}

const QString pinSalt = QStringLiteral("AAECAwQFBgcICQoLDA0ODw==");                     // bytes 0..15
const QString pinHash = QStringLiteral("362gcf8kfmvsN3NtvtG6k6WK-JqggRdqGgJsrAOCI74="); // "1234"
const QString passwordSalt = QStringLiteral("-__--__--__--__--__-_w==");
const QString passwordHash =
    QStringLiteral("pyQcuEnMcTUpM3mn2pEM7pxGQ0cnvcqOjhtYrJhlO20="); // "contraseña segura"
} // namespace

class TestPinSecurity : public QObject {
    Q_OBJECT

private slots:
    void verifiesStoredHashes_data() {
        QTest::addColumn<QString>("salt");
        QTest::addColumn<QString>("hash");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("expected");
        QTest::newRow("right pin") << pinSalt << pinHash << "1234" << true;
        QTest::newRow("wrong pin") << pinSalt << pinHash << "1235" << false;
        QTest::newRow("empty input") << pinSalt << pinHash << "" << false;
        // Strips the = padding: a 16-byte salt encodes to 22 characters plus two, a 32-byte hash
        // to 43 plus one. Both must still decode.
        QTest::newRow("unpadded texts") << pinSalt.chopped(2) << pinHash.chopped(1) << "1234" << true;
        QTest::newRow("url alphabet and utf-8 password")
            << passwordSalt << passwordHash << "contraseña segura" << true;
        QTest::newRow("password differing in one accent")
            << passwordSalt << passwordHash << "contrasena segura" << false;
        QTest::newRow("hash not base64url") << pinSalt << "***not base64***"
                                            << "1234" << false;
        // + and / belong to standard base64, not to the URL-safe alphabet, so the salt is
        // rejected. The result is false, not an exception.
        QTest::newRow("salt not base64url") << "sal+t/==" << pinHash << "1234" << false;
        // 40 characters decode to 30 bytes instead of 32, so a comparison that stopped at the
        // shorter length would match.
        QTest::newRow("truncated hash") << pinSalt << pinHash.left(40) << "1234" << false;
    }
    void verifiesStoredHashes() {
        QFETCH(QString, salt);
        QFETCH(QString, hash);
        QFETCH(QString, input);
        QFETCH(bool, expected);
        QCOMPARE(PinSecurity::verifyPassword(hashedUser(salt, hash), input), expected);
    }

    void setPinSaltsEachTime() {
        AppUser first = user();
        // An old plain PIN, so the loop below can show that setPin erases it and that it no longer
        // verifies.
        first.pin = "9999";
        PinSecurity::setPin(first, "0420");
        AppUser second = user();
        PinSecurity::setPin(second, "0420");

        for (const AppUser* hashed : {&first, &second}) {
            QVERIFY(hashed->hasHashedPin());
            QCOMPARE(hashed->pin, QString());
            QCOMPARE(hashed->pinIterations, std::optional<qint64>(20000));
            QCOMPARE(hashed->pinSalt->size(), 24);
            QCOMPARE(hashed->pinHash->size(), 44);
            QVERIFY(PinSecurity::verifyPassword(*hashed, "0420"));
            QVERIFY(!PinSecurity::verifyPassword(*hashed, "9999"));
        }
        QVERIFY(first.pinSalt != second.pinSalt);
        QVERIFY(first.pinHash != second.pinHash);
        const QByteArray salt =
            QByteArray::fromBase64(first.pinSalt->toLatin1(), QByteArray::Base64UrlEncoding);
        QCOMPARE(salt.size(), 16);
        // Derives the key again from the decoded salt, which shows that the raw 16 bytes go into
        // PBKDF2 and not their base64 text.
        QCOMPARE(QByteArray::fromBase64(first.pinHash->toLatin1(), QByteArray::Base64UrlEncoding),
                 pbkdf2Sha256("0420", salt, 20000));
        QVERIFY(first.toMap().contains(u"pinHash"));
    }

    void refusesBadPins_data() {
        QTest::addColumn<QString>("pin");
        QTest::newRow("three digits") << "123";
        QTest::newRow("five digits") << "12345";
        QTest::newRow("letter") << "12a4";
        QTest::newRow("blank") << "12 4";
        // A regular expression ending in $ could accept this, because $ also matches before a
        // final newline.
        QTest::newRow("trailing newline") << "1234\n";
        // These are decimal digits in Unicode, so a check such as QChar::isDigit would let them
        // through.
        QTest::newRow("other script digits") << QString::fromUtf8("١٢٣٤");
        QTest::newRow("empty") << "";
    }
    void refusesBadPins() {
        QFETCH(QString, pin);
        AppUser legacy = user();
        legacy.pin = "1111";
        const Map before = legacy.toMap();
        try {
            PinSecurity::setPin(legacy, pin);
            QFAIL("expected the PIN to be refused");
        } catch (const ArgumentError& error) {
            QCOMPARE(error.message(), QStringLiteral("PIN must be exactly 4 digits"));
        }
        // A refused PIN must leave the account as it was, so validation has to come before setPin
        // clears the plain PIN or writes a hash.
        QCOMPARE(legacy.toMap(), before);
        QCOMPARE(legacy.pin, QStringLiteral("1111"));
        QVERIFY(!legacy.hasHashedPin());
    }

    void passwordLength_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("seven") << "abcdefg" << false;
        QTest::newRow("eight") << "abcdefgh" << true;
        // Seven UTF-16 units but nine UTF-8 bytes, since ñ and ú take two each; counting bytes
        // would accept it.
        QTest::newRow("seven with accents") << QString::fromUtf8("ñandú12") << false;
        QTest::newRow("four emoji are eight code units") << QString::fromUtf8("😀😀😀😀") << true;
    }
    void passwordLength() {
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        AppUser account = user();
        if (!accepted) {
            try {
                PinSecurity::setPassword(account, password);
                QFAIL("expected the password to be refused");
            } catch (const ArgumentError& error) {
                QCOMPARE(error.message(), QStringLiteral("La contraseña debe tener al menos 8 caracteres"));
            }
            QVERIFY(!account.hasHashedPin());
            return;
        }
        PinSecurity::setPassword(account, password);
        QVERIFY(PinSecurity::verifyPassword(account, password));
        QVERIFY(!PinSecurity::verifyPassword(account, password.chopped(1)));
    }

    void legacyPlainPins_data() {
        QTest::addColumn<QString>("storedPin");
        QTest::addColumn<int>("iterations"); // hash and salt present but not usable without rounds
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("expected");
        QTest::newRow("same pin") << "1234" << -1 << "1234" << true;
        QTest::newRow("other pin") << "1234" << -1 << "4321" << false;
        QTest::newRow("longer input") << "1234" << -1 << "12345" << false;
        // Two empty strings are equal, yet an account with an empty PIN must not accept blank
        // input.
        QTest::newRow("empty input and empty pin") << "" << -1 << "" << false;
        QTest::newRow("zero rounds compares plain pin") << "1234" << 0 << "1234" << true;
        // The stored hash is that of 1234 while the plain PIN is 5555, so false shows that the
        // hash is not consulted at zero rounds. The row above cannot tell, as both secrets are
        // 1234 there.
        QTest::newRow("zero rounds ignores hash") << "5555" << 0 << "1234" << false;
    }
    void legacyPlainPins() {
        QFETCH(QString, storedPin);
        QFETCH(int, iterations);
        QFETCH(QString, input);
        QFETCH(bool, expected);
        // A negative count marks an account with no hash fields; zero or more keeps salt and hash
        // and overrides the rounds.
        AppUser legacy = iterations < 0 ? user() : hashedUser(pinSalt, pinHash);
        if (iterations >= 0)
            legacy.pinIterations = iterations;
        legacy.pin = storedPin;
        QCOMPARE(PinSecurity::verifyPassword(legacy, input), expected);
    }

    void refusesStoredRoundCountsOutsideTheRange_data() {
        QTest::addColumn<qint64>("rounds");
        QTest::newRow("beyond the cap") << PinSecurity::maxIterations + 1;
        QTest::newRow("zero") << qint64(0);
        QTest::newRow("negative") << qint64(-5);
        // Equals 4294967296, which would wrap to 0 if narrowed to 32 bits. The qint64 operand
        // keeps the sum itself from wrapping.
        QTest::newRow("beyond 32 bits") << qint64(1) + std::numeric_limits<quint32>::max();
    }
    void refusesStoredRoundCountsOutsideTheRange() {
        QFETCH(qint64, rounds);
        AppUser account = user();
        PinSecurity::setPin(account, QStringLiteral("0420"));
        // Salt and hash still belong to 0420, so the round count alone causes the refusal. setPin
        // also emptied the plain PIN, so the plain comparison used at zero rounds has nothing to
        // match.
        account.pinIterations = rounds;
        QVERIFY(!PinSecurity::verifyPassword(account, QStringLiteral("0420")));
    }
};

VELTO_TEST(TestPinSecurity)
#include "tst_pin_security.moc"
