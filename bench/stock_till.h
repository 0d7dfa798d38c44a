#pragma once

#include "data/store/velto_store.h"

#include <QString>

namespace bench {

// The till of a business written by fillStockBusiness: a cashier signs in as the sign-in screen would.
class Till : public velto::VeltoStore {
public:
    using VeltoStore::VeltoStore;

    void signInCashier();
    // A five-line cash ticket of articles that keep plain balances, the n-th of the run.
    velto::Sale checkoutFiveLines(qint64 n, int itemCount);
};

// The n-th article of a spread over the business's articles that keep plain balances (neither lot nor
// bundle ones).
QString balanceArticle(qint64 n, int itemCount);

// Writes, in one transaction, what a sale leaves behind: the ticket, its stock movement and the
// article's balance lowered by one.
void writeSaleWithMovement(quarnel::Database& db, qint64 n, int itemCount);

// A business's history holds about a ticket for every ten stock movements.
inline constexpr int movementsPerTicket = 10;

// Writes a business of that size, with its tickets, to a new database file in `folder`, closes it and
// puts it on the disk: its path.
QString writeStockFile(const QString& folder, int itemCount, int movementCount);

// Runs this executable again with those arguments, its output shown as its own: the exit code.
int runFreshProcess(const QStringList& arguments);

} // namespace bench
