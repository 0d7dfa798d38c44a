#pragma once

#include "data/store/store_state.h"

#include <exception>
#include <functional>
#include <utility>

namespace velto {

// Makes a hand-over to the till all or nothing: when the scope is left by a failure (a refused line),
// the open ticket and the section shown come back as they were on entry and `restored` runs, so the
// screens that saw the first lines added see them go again.
class TicketRollback {
public:
    TicketRollback(StoreState& state, std::function<void()> restored)
        : state(state)
        , ticket(state.ticket)
        , section(state.section)
        , restored(std::move(restored))
        , failuresOnEntry(std::uncaught_exceptions()) {}
    ~TicketRollback() {
        if (std::uncaught_exceptions() <= failuresOnEntry)
            return;
        state.ticket = ticket;
        state.section = section;
        restored();
    }
    TicketRollback(const TicketRollback&) = delete;
    TicketRollback& operator=(const TicketRollback&) = delete;

private:
    StoreState& state;
    const OpenTicket ticket;
    const VeltoSection section;
    std::function<void()> restored;
    int failuresOnEntry;
};

} // namespace velto
