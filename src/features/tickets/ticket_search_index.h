#pragma once

#include "core/newest_first.h"
#include "domain/models/customers/customer.h"
#include "domain/models/sales/sale.h"

#include <QString>
#include <vector>

namespace velto {

// What the tickets search looks into, prepared once per change of the sales or the customers so that a
// keystroke only scans short lower-cased texts: per sale, its ticket number, its cashier and its
// customer's name.
class TicketSearchIndex {
public:
    // Prepares the texts again when the sales or the customers are not the lists seen last time;
    // answers whether it did.
    bool follow(const NewestFirst<Sale>& sales, const std::vector<Customer>& customers);

    // The positions in the sales list of those the query (trimmed, any case) finds, in list order.
    std::vector<int> matching(const QString& query);

private:
    struct ListIdentity {
        const void* data = nullptr;
        std::size_t size = 0;
        bool operator==(const ListIdentity&) const = default;
    };

    template <typename Record> static ListIdentity identityOf(const std::vector<Record>& list) {
        return {list.data(), list.size()};
    }

    std::vector<QString> texts;
    ListIdentity salesSeen;
    ListIdentity customersSeen;
    bool prepared = false;
    // The last search, so that typing on only narrows what it found.
    QString lastQuery;
    std::vector<int> lastFound;
};

} // namespace velto
