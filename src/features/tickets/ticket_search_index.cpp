/*
 * Finds sales by looking for the query inside one prepared lower-case text per sale. The texts
 * stand in the order the sales list is walked, so an index into them is also the position that a
 * search returns. After the lists change, follow has to run before matching, or the positions
 * would belong to the earlier list.
 */
#include "features/tickets/ticket_search_index.h"

#include <QHash>
#include <numeric>

namespace velto {

namespace {

// Keeps the fields apart: a query never holds it, so a match lies within one field.
constexpr QChar fieldBreak = u'\n';

QHash<QString, QString> lowerNamesById(const std::vector<Customer>& customers) {
    QHash<QString, QString> names;
    names.reserve(static_cast<qsizetype>(customers.size()));
    for (const Customer& customer : customers)
        names.insert(customer.id, customer.name.toLower());
    return names;
}

// Ticket 42 sold by Ana to Luis becomes "42", "ana" and "luis" with a break between each; a
// customer id without a known customer adds an empty field.
QString searchTextOf(const Sale& sale, const QHash<QString, QString>& customerNames) {
    QString text = QString::number(sale.ticketNo);
    text += fieldBreak;
    text += sale.userName.value_or(QString()).toLower();
    if (sale.customerId) {
        text += fieldBreak;
        text += customerNames.value(*sale.customerId);
    }
    return text;
}

} // namespace

bool TicketSearchIndex::follow(const NewestFirst<Sale>& sales, const std::vector<Customer>& customers) {
    const ListIdentity salesNow = identityOf(sales.oldestFirst());
    const ListIdentity customersNow = identityOf(customers);
    if (prepared && salesNow == salesSeen && customersNow == customersSeen)
        return false;
    const QHash<QString, QString> customerNames = lowerNamesById(customers);
    texts.clear();
    texts.reserve(sales.size());
    for (const Sale& sale : sales)
        texts.push_back(searchTextOf(sale, customerNames));
    salesSeen = salesNow;
    customersSeen = customersNow;
    prepared = true;
    // The remembered positions belong to the old texts, so the next search must scan them all.
    lastQuery.clear();
    lastFound.clear();
    return true;
}

std::vector<int> TicketSearchIndex::matching(const QString& query) {
    const QString wanted = query.trimmed().toLower();
    std::vector<int> found;
    if (wanted.isEmpty()) {
        found.resize(texts.size());
        std::iota(found.begin(), found.end(), 0);
    } else if (!wanted.contains(fieldBreak)) {
        // A text that contains the longer query also contains the shorter one inside it. If "an"
        // found rows 1 and 4, "ana" needs to test only those two, while going back to "a" scans
        // everything. An empty last query is ruled out because after a rebuild its result list is
        // empty too.
        const bool narrowing = !lastQuery.isEmpty() && wanted.contains(lastQuery);
        const auto keep = [&](int at) {
            if (texts[static_cast<std::size_t>(at)].contains(wanted))
                found.push_back(at);
        };
        if (narrowing) {
            for (const int at : lastFound)
                keep(at);
        } else {
            for (int at = 0; at < static_cast<int>(texts.size()); ++at)
                keep(at);
        }
    }
    lastQuery = wanted;
    lastFound = found;
    return found;
}

} // namespace velto
