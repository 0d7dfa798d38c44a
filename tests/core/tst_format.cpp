/*
 * Pins down the exact texts shown for money, dates and phone numbers, along with the rounding to
 * cents. Each formatter runs over a table of inputs and literal expected strings, so a change in
 * grouping, sign, month name or accent fails on the row that names it. Where two functions can
 * give the same text, both are checked against the same expectation.
 */
#include "core/format.h"
#include "core/rounding.h"
#include "domain/enums/money_currency.h"
#include "support/domain_metatypes.h"
#include "support/value_metatypes.h"

#include <QTest>

using namespace velto;

class TestFormat : public QObject {
    Q_OBJECT

private slots:
    void roundsMoneyToCents_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("expected");
        // 0.125 is exact in binary, so this is a true half, and it goes up to 0.13. The negative
        // row goes to -0.13, away from zero.
        QTest::newRow("half up") << 0.125 << 0.13;
        QTest::newRow("half away from zero") << -0.125 << -0.13;
        // The double nearest 1.005 lies slightly below it, so times 100 it gives about
        // 100.49999999999999 and rounds to 100 cents. No small correction is added to push such
        // values up.
        QTest::newRow("double product below the half") << 1.005 << 1.0;
        QTest::newRow("already cents") << 12.34 << 12.34;
    }
    void roundsMoneyToCents() {
        QFETCH(double, amount);
        QFETCH(double, expected);
        QCOMPARE(roundMoney(amount), expected);
    }

    void formatsMoney_data() {
        QTest::addColumn<MoneyCurrency>("currency");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pesos grouped") << MoneyCurrency::mxn << 1000.0 << "$1,000.00";
        QTest::newRow("negative sign before the symbol") << MoneyCurrency::mxn << -3.0 << "-$3.00";
        QTest::newRow("dollars") << MoneyCurrency::usd << 1000.0 << "US$1,000.00";
        QTest::newRow("dollar zero") << MoneyCurrency::usd << 0.0 << "US$0.00";
        QTest::newRow("shown cents rounded") << MoneyCurrency::mxn << 0.876 << "$0.88";
        QTest::newRow("millions") << MoneyCurrency::mxn << 1234567.891 << "$1,234,567.89";
        QTest::newRow("negative dollars") << MoneyCurrency::usd << -1234.5 << "-US$1,234.50";
        // -0.001 rounds to zero cents, and the minus sign goes with it. The sign therefore has to
        // be decided after rounding; taking it from the raw amount would give "-$0.00". Negative
        // zero follows the same rule.
        QTest::newRow("negative that shows as zero") << MoneyCurrency::mxn << -0.001 << "$0.00";
        QTest::newRow("negative zero") << MoneyCurrency::mxn << -0.0 << "$0.00";
    }
    void formatsMoney() {
        QFETCH(MoneyCurrency, currency);
        QFETCH(double, amount);
        QFETCH(QString, expected);
        QCOMPARE(moneyOf(currency, amount), expected);
        // The shortcut and the formatter object must give the same text for a currency, so callers
        // may use either.
        QCOMPARE(moneyFmt(currency).format(amount), expected);
    }

    void moneyFormatsAreShared() {
        // Addresses are compared, not contents: both routes must return a reference to the same
        // object, so a lookup by currency must not build a new formatter.
        QCOMPARE(&moneyFmt(MoneyCurrency::usd), &moneyUsd());
        QCOMPARE(&moneyFmt(MoneyCurrency::mxn), &money());
    }

    void formatsDates_data() {
        QTest::addColumn<DateTime>("moment");
        QTest::addColumn<QString>("dayKey");
        QTest::addColumn<QString>("dateTime");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("time");
        // September is shortened to four letters, "sept", unlike the other months.
        QTest::newRow("friday in september") << DateTime::local(2025, 9, 5, 14, 30) << "2025-09-05"
                                             << "5 sept 2025 14:30"
                                             << "viernes 5 sept"
                                             << "14:30";
        QTest::newRow("new year morning") << DateTime::local(2024, 1, 1, 9, 5) << "2024-01-01"
                                          << "1 ene 2024 09:05"
                                          << "lunes 1 ene"
                                          << "09:05";
        QTest::newRow("wednesday with accent") << DateTime::local(2025, 5, 21, 0, 0) << "2025-05-21"
                                               << "21 may 2025 00:00"
                                               << "miércoles 21 may"
                                               << "00:00";
        // The last millisecond of the day still shows 23:59 and the same date, so seconds are cut
        // and do not round up into the next day.
        QTest::newRow("saturday in december")
            << DateTime::local(2025, 12, 27, 23, 59, 59, 999) << "2025-12-27"
            << "27 dic 2025 23:59"
            << "sábado 27 dic"
            << "23:59";
        // A UTC moment is shown by its own fields, with no conversion to local time. In a zone six
        // hours behind, converting would show 2 August at 20:15.
        QTest::newRow("utc fields as they are") << DateTime::parse(u"2025-08-03T02:15:00Z") << "2025-08-03"
                                                << "3 ago 2025 02:15"
                                                << "domingo 3 ago"
                                                << "02:15";
    }
    void formatsDates() {
        QFETCH(DateTime, moment);
        QFETCH(QString, dayKey);
        QFETCH(QString, dateTime);
        QFETCH(QString, day);
        QFETCH(QString, time);
        QCOMPARE(formatDayKey(moment), dayKey);
        // The overload that takes a plain date must give the same key as the one that takes the
        // full moment.
        QCOMPARE(formatDayKey(moment.date()), dayKey);
        QCOMPARE(formatDateTime(moment), dateTime);
        QCOMPARE(formatDay(moment), day);
        QCOMPARE(formatTime(moment), time);
    }

    void spanishShortMonths() {
        // Position 0 holds January, so month 9 reads index 8, "sept". The loop covers the months
        // that the table above leaves out.
        const QStringList expected{"ene", "feb", "mar",  "abr", "may", "jun",
                                   "jul", "ago", "sept", "oct", "nov", "dic"};
        for (int month = 1; month <= 12; ++month) {
            const QString shown = formatDateTime(DateTime::local(2025, month, 10, 8, 0));
            QCOMPARE(shown, QStringLiteral("10 %1 2025 08:00").arg(expected.at(month - 1)));
        }
    }

    void whatsAppDigits_data() {
        QTest::addColumn<std::optional<QString>>("phone");
        QTest::addColumn<std::optional<QString>>("expected");
        using Text = std::optional<QString>;
        // Punctuation and spaces are dropped first. Ten remaining digits count as a national
        // number and get 52 in front: 5512345678 becomes 525512345678.
        QTest::newRow("national number written out")
            << Text(QStringLiteral("(55) 1234-5678")) << Text(QStringLiteral("525512345678"));
        QTest::newRow("with country code")
            << Text(QStringLiteral("+52 55 1234 5678")) << Text(QStringLiteral("525512345678"));
        // Eleven digits are taken to carry a country code already, so nothing is put in front.
        QTest::newRow("eleven digits unchanged")
            << Text(QStringLiteral("1-555-123-4567")) << Text(QStringLiteral("15551234567"));
        QTest::newRow("too short") << Text(QStringLiteral("123456")) << Text();
        // Below ten digits there is no result, not a partial number. An empty text and an absent
        // phone end the same way, so callers have one case to handle.
        QTest::newRow("nine digits") << Text(QStringLiteral("551234567")) << Text();
        QTest::newRow("empty") << Text(QString()) << Text();
        QTest::newRow("none") << Text() << Text();
    }
    void whatsAppDigits() {
        QFETCH(std::optional<QString>, phone);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(mxWhatsAppDigits(phone), expected);
    }
};

VELTO_TEST(TestFormat)
#include "tst_format.moc"
