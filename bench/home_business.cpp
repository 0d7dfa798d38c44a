/*
 * Fills a database with made-up sales and customers derived from a running number, so the same day
 * and counts give the same records. The sales go in through transactions of at most 20,000, which
 * bounds what one transaction holds, and the customers follow in a single one. Each record is
 * stored under its own id.
 */
#include "home_business.h"

#include "domain/models/customers/customer.h"
#include "domain/models/sales/sale.h"
#include "quarnel/api/store_ref.h"
#include "stock_business.h"

using namespace velto;

namespace bench {

namespace {

constexpr int batchSize = 20'000;
constexpr int todaysSales = 10;

void put(quarnel::Transaction& txn, const char* storeName, const QString& key, const quarnel::Map& map) {
    quarnel::stringMapStoreFactory.store(QString::fromLatin1(storeName)).record(key).put(txn, map);
}

Sale saleOf(int n, QDate today) {
    Sale sale;
    sale.id = QStringLiteral("sale-%1").arg(n, 7, 10, QLatin1Char('0'));
    // Sale 10 falls 11 days back, sale 364 falls 365 days back, and sale 365 wraps to yesterday.
    // The added 1 keeps older sales off today.
    const QDate day = n < todaysSales ? today : today.addDays(-(1 + n % 365));
    sale.createdAt = DateTime::local(day.year(), day.month(), day.day(), 8 + n % 12, n % 60);
    sale.ticketNo = n + 1;
    sale.total = 10.0 + n % 400;
    SaleLine line;
    line.itemId = stockItemId(n % 1000);
    line.name = QStringLiteral("Artículo %1").arg(n % 1000);
    line.qty = 1;
    line.unitPrice = sale.total;
    sale.lines.push_back(line);
    SalePayment payment;
    payment.amount = sale.total;
    sale.payments.push_back(payment);
    return sale;
}

Customer customerOf(int n) {
    Customer customer;
    // bench_tickets.cpp builds the same six-digit ids to link sales to customers, so the two
    // formats must agree.
    customer.id = QStringLiteral("cust-%1").arg(n, 6, 10, QLatin1Char('0'));
    customer.name = QStringLiteral("Cliente %1").arg(n, 6, 10, QLatin1Char('0'));
    customer.phone = QStringLiteral("55%1").arg(n, 8, 10, QLatin1Char('0'));
    customer.isProspect = n % 20 == 0;
    customer.relationshipStartedAt = DateTime::local(2024, 1, 1);
    return customer;
}

} // namespace

void fillSalesAndCustomers(quarnel::Database& db, QDate today, int saleCount, int customerCount) {
    for (int start = 0; start < saleCount; start += batchSize) {
        db.transaction([start, saleCount, today](quarnel::Transaction& txn) {
            // The minimum cuts the last batch short: of 50,000 sales, the third batch writes
            // 40,000 to 49,999.
            for (int n = start; n < std::min(start + batchSize, saleCount); ++n) {
                const Sale sale = saleOf(n, today);
                put(txn, "sales", sale.id, sale.toMap());
            }
        });
    }
    db.transaction([customerCount](quarnel::Transaction& txn) {
        for (int n = 0; n < customerCount; ++n) {
            const Customer customer = customerOf(n);
            put(txn, "customers", customer.id, customer.toMap());
        }
    });
}

} // namespace bench
