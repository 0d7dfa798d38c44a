/*
 * Searches the SAT product and service keys through a client created at the first search and
 * reused afterwards.
 */
#include "data/store/velto_store.h"

namespace velto {

QCoro::Task<std::vector<cloud::SatProductServiceKey>> VeltoStore::searchSatProductServices(QString query) {
    if (!satCatalog)
        satCatalog = std::make_unique<cloud::SatProductServiceCatalog>(cloudHttp());
    co_return co_await satCatalog->search(std::move(query));
}

} // namespace velto
