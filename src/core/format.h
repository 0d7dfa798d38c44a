#pragma once

#include "core/date_time.h"

#include <QLocale>
#include <QString>
#include <optional>

namespace velto {

// A currency format: "-" (for a negative amount), the symbol, the amount with "," grouping and two
// decimals after ".". The shown cents are rounded; the amount itself is not.
class MoneyFormat {
public:
    MoneyFormat(const QLocale& locale, const QString& symbol);
    QString format(double amount) const;

private:
    QLocale locale;
    QString symbol;
};

// Pesos: "$1,000.00", "-$3.00".
const MoneyFormat& money();
// Dollars: "US$1,000.00".
const MoneyFormat& moneyUsd();

// Dates as shown, each from the date-time's own fields (no time-zone conversion).
QString formatDayKey(const DateTime& moment); // "2025-09-05": day keys of reports, rates and lots
QString formatDayKey(QDate day);
QString formatDateTime(const DateTime& moment); // "5 sept 2025 14:30"
QString formatDay(const DateTime& moment);      // "viernes 5 sept"
QString formatTime(const DateTime& moment);     // "14:30"

// A quantity in a message: the shortest text that reads back as the same value, never with an
// exponent, whole numbers with one decimal ("2.0", "1.25").
QString quantityText(double qty);

// The digits of a phone for a WhatsApp link: ten digits get Mexico's "52" in front, eleven or more
// stay as they are, fewer give none.
std::optional<QString> mxWhatsAppDigits(const std::optional<QString>& phone);

} // namespace velto
