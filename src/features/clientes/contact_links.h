#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

namespace velto {

class Customer;
class Platform;

// Every character of the phone that is not a digit 0-9 removed; nothing added, no length tested.
QString plainPhoneDigits(const QString& phone);

// The UTF-8 bytes of the text, every one outside the unreserved marks (letters, digits and
// - _ . ! ~ * ' ( )) written as %XX in upper case.
QByteArray componentEncoded(const QString& text);
// The form encoding of a query value: a space is "+", letters, digits and - . _ ~ stay, every other
// UTF-8 byte is %XX in upper case.
QByteArray queryEncoded(const QString& text);

// The click-to-chat link with the number's digits, or without a number (the user picks the contact).
QUrl whatsAppChatUrl(const std::optional<QString>& digits, const QString& text);
// The phone exactly as stored; characters a path may not hold are escaped, "+", "-" and "()" stay.
QUrl telephoneUrl(const QString& phone);
// A new message to the address with its subject and, only when there is one, its body.
QUrl mailUrl(const QString& address, const QString& subject, const std::optional<QString>& body);

// Opens a chat with the customer and the prepared text; nothing for a customer who asked not to be
// contacted, without a phone, or whose phone holds no digit. The opener's answer is not looked at.
void openCustomerWhatsApp(Platform& platform, const Customer& customer, const QString& text);

} // namespace velto
