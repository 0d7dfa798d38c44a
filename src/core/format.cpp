/*
 * Builds the text shown for money, dates, quantities and phone numbers. Money goes through two
 * shared MoneyFormat objects, dates with month or day names through one Spanish locale, and day
 * keys and clock times through the C locale. The shared objects are function-local statics, built
 * on first use and constant afterwards.
 */
#include "core/format.h"

#include <algorithm>
#include <cmath>

namespace velto {

namespace {
const QLocale& spanish() {
    static const QLocale locale(QLocale::Spanish);
    return locale;
}

// The C locale keeps day keys and clock times the same whatever the system's language, so keys can
// be compared as text.
const QLocale& digitsOnly() {
    static const QLocale locale = QLocale::c();
    return locale;
}

bool hasNonZeroDigit(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit() && c != u'0'; });
}
} // namespace

MoneyFormat::MoneyFormat(const QLocale& locale, const QString& symbol)
    : locale(locale)
    , symbol(symbol) {}

QString MoneyFormat::format(double amount) const {
    // The locale would put the minus between symbol and digits; the sign goes in front instead, and
    // only when the shown amount is not zero.
    const QString digits = locale.toString(std::abs(amount), 'f', 2);
    // The test runs on the rounded text: -0.004 gives "0.00" and no minus, while -3 gives "3.00"
    // and so "-$3.00".
    const bool negative = amount < 0 && hasNonZeroDigit(digits);
    return (negative ? QStringLiteral("-") : QString()) + symbol + digits;
}

const MoneyFormat& money() {
    static const MoneyFormat format(QLocale(QLocale::Spanish, QLocale::Mexico), QStringLiteral("$"));
    return format;
}

const MoneyFormat& moneyUsd() {
    static const MoneyFormat format(QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("US$"));
    return format;
}

QString formatDayKey(const DateTime& moment) {
    return formatDayKey(moment.date());
}

QString formatDayKey(QDate day) {
    return digitsOnly().toString(day, QStringLiteral("yyyy-MM-dd"));
}

QString formatDateTime(const DateTime& moment) {
    return spanish().toString(moment.qDateTime(), QStringLiteral("d MMM yyyy HH:mm"));
}

QString formatDay(const DateTime& moment) {
    return spanish().toString(moment.date(), QStringLiteral("dddd d MMM"));
}

QString formatTime(const DateTime& moment) {
    return digitsOnly().toString(moment.time(), QStringLiteral("HH:mm"));
}

QString quantityText(double qty) {
    QString text = QString::number(qty, 'f', QLocale::FloatingPointShortest);
    // The shortest form of 2.0 is "2", which gets ".0" added; "1.25" has its point already and
    // stays.
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

std::optional<QString> mxWhatsAppDigits(const std::optional<QString>& phone) {
    QString digits;
    // Spaces, dashes, brackets and a leading plus drop out here. A missing phone counts as empty
    // text and so ends as none.
    for (const QChar c : phone.value_or(QString())) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    if (digits.size() == 10)
        return QStringLiteral("52") + digits;
    if (digits.size() < 10)
        return std::nullopt;
    return digits;
}

} // namespace velto
