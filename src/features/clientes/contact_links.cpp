/*
 * Builds WhatsApp, telephone and mail links as encoded bytes. Text becomes UTF-8 and is escaped
 * byte by byte under the rule for its place in the link, then the whole is parsed strictly.
 */
#include "features/clientes/contact_links.h"

#include "domain/models/customers/customer.h"
#include "platform/platform.h"

#include <QByteArrayView>

namespace velto {

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

bool isAsciiAlphanumeric(char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9');
}

void appendEscaped(QByteArray& out, char byte) {
    // Where char is signed, a byte such as 0xC3 would be negative and index outside the digit
    // table. "é" is C3 A9 and comes out as "%C3%A9".
    const auto value = static_cast<unsigned char>(byte);
    out.append('%');
    out.append(hexDigits[value >> 4]);
    out.append(hexDigits[value & 0x0F]);
}

// Each byte either kept as it is or escaped, by the rule of the encoding.
template <typename Keeps> QByteArray escapedBytes(QByteArrayView bytes, Keeps keeps) {
    QByteArray out;
    // An escaped byte takes three characters, so this covers the worst case.
    out.reserve(bytes.size() * 3);
    for (const char byte : bytes) {
        if (keeps(byte))
            out.append(byte);
        else
            appendEscaped(out, byte);
    }
    return out;
}

QUrl strictUrl(const QByteArray& bytes) {
    // Strict mode gives an invalid URL for malformed bytes instead of repairing them.
    return QUrl::fromEncoded(bytes, QUrl::StrictMode);
}

QByteArray whatsAppOrigin() {
    // Must be a string literal without a closing slash, since the caller adds one.
    return QByteArrayLiteral(VELTO_WHATSAPP_ORIGIN);
}

} // namespace

QString plainPhoneDigits(const QString& phone) {
    QString digits;
    for (const QChar c : phone) {
        // Only ASCII digits pass, so "+52 (55)" becomes "5255".
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    return digits;
}

QByteArray componentEncoded(const QString& text) {
    return escapedBytes(text.toUtf8(), [](char byte) {
        return isAsciiAlphanumeric(byte) || QByteArrayView("-_.!~*'()").contains(byte);
    });
}

QByteArray queryEncoded(const QString& text) {
    QByteArray out = escapedBytes(text.toUtf8(), [](char byte) {
        return byte == ' ' || isAsciiAlphanumeric(byte) || QByteArrayView("-._~").contains(byte);
    });
    // Blanks were kept until now and a typed "+" is already "%2B", so the two stay distinct: "a
    // b+c" gives "a+b%2Bc".
    out.replace(' ', '+');
    return out;
}

QUrl whatsAppChatUrl(const std::optional<QString>& digits, const QString& text) {
    QByteArray bytes = whatsAppOrigin();
    bytes.append('/');
    // Appended without escaping, so callers pass bare digits, as from plainPhoneDigits.
    if (digits)
        bytes.append(digits->toLatin1());
    bytes.append("?text=");
    bytes.append(componentEncoded(text));
    return strictUrl(bytes);
}

QUrl telephoneUrl(const QString& phone) {
    QByteArray bytes("tel:");
    // A path keeps the sub-delimiters and "+" and "-"; the blank and anything else is escaped.
    bytes.append(escapedBytes(phone.toUtf8(), [](char byte) {
        return isAsciiAlphanumeric(byte) || QByteArrayView("-._~+()").contains(byte);
    }));
    return strictUrl(bytes);
}

QUrl mailUrl(const QString& address, const QString& subject, const std::optional<QString>& body) {
    QByteArray bytes("mailto:");
    // The address stays as typed; only what would break the link's syntax is escaped.
    bytes.append(escapedBytes(address.toUtf8(), [](char byte) {
        // A typed "?" becomes "%3F", so it cannot start the query early.
        return isAsciiAlphanumeric(byte) || QByteArrayView("-._~+@!$'*,;=").contains(byte);
    }));
    bytes.append("?subject=");
    bytes.append(queryEncoded(subject));
    if (body) {
        bytes.append("&body=");
        bytes.append(queryEncoded(*body));
    }
    return strictUrl(bytes);
}

void openCustomerWhatsApp(Platform& platform, const Customer& customer, const QString& text) {
    if (customer.doNotContact || !customer.phone)
        return;
    const QString digits = plainPhoneDigits(*customer.phone);
    // A phone without digits would otherwise yield a link with no recipient.
    if (digits.isEmpty())
        return;
    platform.openUrl(whatsAppChatUrl(digits, text));
}

} // namespace velto
