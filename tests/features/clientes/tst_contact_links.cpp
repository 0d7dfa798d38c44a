/*
 * Checks how phone numbers and texts become chat, telephone and mail links, and when a customer's
 * chat is opened at all. The phone rules are tested first, then the finished links, compared as
 * encoded bytes because chat and mail escape the same characters differently. A recording platform
 * stands in for the system and keeps the links it is handed, so nothing leaves the test. The last
 * test goes through a whole customer, where the do-not-contact mark and the digits of the phone
 * decide whether a link is handed over.
 */
#include "core/format.h"
#include "domain/models/customers/customer.h"
#include "features/clientes/contact_links.h"
#include "support/grouped_test.h"
#include "support/recording_platform.h"

#include <QtTest>

using namespace velto;

namespace {

// The origin comes from a build definition, so the expected links follow whatever the build is set
// to.
const QByteArray chat = QByteArrayLiteral(VELTO_WHATSAPP_ORIGIN);

// What the platform was handed, as the bytes of the link.
QByteArray openedLink(test::RecordingPlatform& platform, const QUrl& url) {
    platform.openUrl(url);
    return platform.openedUrls.back().toEncoded();
}

// The name is fixed because the greeting does not come from it; only the phone and the
// do-not-contact mark vary between the rows.
Customer customerWithPhone(std::optional<QString> phone, bool doNotContact = false) {
    Customer customer;
    customer.id = QStringLiteral("c-1");
    customer.name = QStringLiteral("Lucía");
    customer.phone = std::move(phone);
    customer.doNotContact = doNotContact;
    return customer;
}

} // namespace

class ContactLinksTest : public QObject {
    Q_OBJECT

private slots:
    // "plain" keeps the digits and drops the rest. "mexican" puts 52 in front of exactly ten
    // digits, as 3336152048 becomes 523336152048, leaves longer numbers as they are and gives no
    // number for the short one.
    void phoneRules_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("mexican"); // "" for no number
        QTest::newRow("ten digits in groups") << "(33) 3615-2048"
                                              << "3336152048"
                                              << "523336152048";
        // Thirteen digits already carry the country code, so no second 52 is added.
        QTest::newRow("country code and mobile 1") << "+52 1 33 3615 2048"
                                                   << "5213336152048"
                                                   << "5213336152048";
        QTest::newRow("too short") << "36152"
                                   << "36152"
                                   << "";
        QTest::newRow("eleven digits") << "1 333 615 2048"
                                       << "13336152048"
                                       << "13336152048";
        QTest::newRow("hyphens only") << "---"
                                      << ""
                                      << "";
    }
    void phoneRules() {
        QFETCH(QString, phone);
        QFETCH(QString, plain);
        QFETCH(QString, mexican);
        QCOMPARE(plainPhoneDigits(phone), plain);
        // An absent result is turned into an empty string so that it fits the text column; the two
        // cannot be told apart here.
        QCOMPARE(mxWhatsAppDigits(phone).value_or(QString()), mexican);
    }

    // The column "target" changes its meaning with "kind", and "-" in "body" stands for an absent
    // body, which differs from an empty one.
    void linksReachThePlatformByteForByte_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("target"); // digits, phone or address
        QTest::addColumn<QString>("text");   // chat text or mail subject
        QTest::addColumn<QString>("body");   // mail body, "-" for none
        QTest::addColumn<QByteArray>("expected");
        // Escapes are the UTF-8 bytes of a character: "¡" becomes %C2%A1 and "ó" %C3%B3. In a chat
        // a blank is %20, and the line break is kept as %0A.
        QTest::newRow("chat, accents and line break")
            << "chat"
            << "3336152048" << QStringLiteral("¡Hola, cómo estás?\n") << "-"
            << chat + "/3336152048?text=%C2%A1Hola%2C%20c%C3%B3mo%20est%C3%A1s%3F%0A";
        // "!" and the parentheses stay as they are, but the percent sign must become %25, or it
        // would read as the start of an escape.
        QTest::newRow("chat, unreserved marks and percent")
            << "chat"
            << "5213336152048"
            << "Gracias! (50%)"
            << "-" << chat + "/5213336152048?text=Gracias!%20(50%25)";
        QTest::newRow("chat, inverted question mark, tilde, star, apostrophe")
            << "chat"
            << "36152" << QStringLiteral("¿Vienes?*~'_.-") << "-"
            << chat + "/36152?text=%C2%BFVienes%3F*~'_.-";
        // Without a number the path is a bare slash. The "&" has to be escaped, since it would
        // otherwise end the text parameter.
        QTest::newRow("chat without a number") << "chat"
                                               << ""
                                               << "Hola & adiós"
                                               << "-" << chat + "/?text=Hola%20%26%20adi%C3%B3s";
        // The telephone link keeps the number as stored, with plus sign, parentheses and hyphen;
        // only the blanks are escaped.
        QTest::newRow("telephone as stored") << "tel"
                                             << "+52 (33) 3615-2048"
                                             << ""
                                             << "-" << QByteArray("tel:+52%20(33)%203615-2048");
        QTest::newRow("mail with subject only")
            << "mail"
            << "ana@correo.mx"
            << "Seguimiento de la propuesta"
            << "-" << QByteArray("mailto:ana@correo.mx?subject=Seguimiento+de+la+propuesta");
        // Mail uses form encoding: a blank becomes "+" and "!" becomes %21, whereas the chat rows
        // expect %20 and a plain "!".
        QTest::newRow("mail with body")
            << "mail"
            << "ana@correo.mx"
            << "Cita: mañana!" << QStringLiteral("Hola Ana,\nte espero a las 10:00 ~ ok")
            << QByteArray("mailto:ana@correo.mx?subject=Cita%3A+ma%C3%B1ana%21"
                          "&body=Hola+Ana%2C%0Ate+espero+a+las+10%3A00+~+ok");
        QTest::newRow("mail without an address") << "mail"
                                                 << ""
                                                 << "Propuesta"
                                                 << "-" << QByteArray("mailto:?subject=Propuesta");
    }
    void linksReachThePlatformByteForByte() {
        QFETCH(QString, kind);
        QFETCH(QString, target);
        QFETCH(QString, text);
        QFETCH(QString, body);
        QFETCH(QByteArray, expected);
        QUrl url;
        // An empty target means no number for a chat, but is passed on as an empty string for
        // mail, which gives "mailto:?subject=".
        if (kind == "chat")
            url = whatsAppChatUrl(target.isEmpty() ? std::nullopt : std::optional<QString>(target), text);
        else if (kind == "tel")
            url = telephoneUrl(target);
        else
            url = mailUrl(target, text, body == "-" ? std::nullopt : std::optional<QString>(body));
        // Checked first so that a malformed link reports Qt's own error text instead of a mere
        // difference in bytes.
        QVERIFY2(url.isValid(), qPrintable(url.errorString()));
        test::RecordingPlatform platform;
        // The link is compared as the platform received it and again as built, so a change on the
        // way would show up in one of the two.
        QCOMPARE(openedLink(platform, url), expected);
        QCOMPARE(url.toEncoded(), expected);
    }

    // The number here is the plain digits: "(33) 3615-2048" opens as 3336152048 without the 52,
    // and the short 36152 opens although the Mexican rule gives no number for it.
    void customerChatOpensOnlyWithAUsableNumber_data() {
        QTest::addColumn<QString>("phone"); // "absent" for none
        QTest::addColumn<bool>("doNotContact");
        QTest::addColumn<QByteArray>("opened"); // empty: nothing opens
        QTest::newRow("number in groups, plain digits")
            << "(33) 3615-2048" << false << chat + "/3336152048?text=Hola%20Luc%C3%ADa";
        QTest::newRow("short number still opens")
            << "36152" << false << chat + "/36152?text=Hola%20Luc%C3%ADa";
        QTest::newRow("do not contact") << "3336152048" << true << QByteArray();
        QTest::newRow("no phone") << "absent" << false << QByteArray();
        // A phone is stored but leaves no digit, and this has to count the same as no phone.
        QTest::newRow("no digit") << "--- ---" << false << QByteArray();
    }
    void customerChatOpensOnlyWithAUsableNumber() {
        QFETCH(QString, phone);
        QFETCH(bool, doNotContact);
        QFETCH(QByteArray, opened);
        test::RecordingPlatform platform;
        platform.answer = false; // a refused link changes nothing for the caller
        openCustomerWhatsApp(
            platform,
            customerWithPhone(phone == "absent" ? std::nullopt : std::optional<QString>(phone), doNotContact),
            QStringLiteral("Hola Lucía"));
        // For these rows the platform must not be asked at all; being asked and refusing would
        // still leave an entry in the list.
        if (opened.isEmpty()) {
            QVERIFY(platform.openedUrls.empty());
            return;
        }
        // Exactly one link, checked before front() is read, which needs a non-empty list.
        QCOMPARE(platform.openedUrls.size(), size_t(1));
        QCOMPARE(platform.openedUrls.front().toEncoded(), opened);
    }
};

VELTO_TEST(ContactLinksTest)
#include "tst_contact_links.moc"
