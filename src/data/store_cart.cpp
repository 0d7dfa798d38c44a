/*
 * Swaps the open ticket for a fresh one, then signals the change.
 */
#include "data/velto_store.h"

namespace velto {

void VeltoStore::clearCart() {
    current.ticket = OpenTicket{};
    emit changed();
}

} // namespace velto
