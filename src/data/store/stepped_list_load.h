#pragma once

#include "data/store/store_revisions.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <any>

namespace velto {

// A load of the lists spread over turns of the event loop, so the window answers while it runs: the
// stores still to read, each with the revision it had when the load began (a change made meanwhile is
// patched in at the end), and the records decoded so far of each store begun.
class SteppedListLoad {
public:
    explicit SteppedListLoad(MovedStores stores)
        : waiting(std::move(stores)) {}

    const MovedStores& pending() const { return waiting; }
    bool done() const { return waiting.isEmpty(); }

    // A pass reads until its share of a turn is spent.
    void startPass() { pass.start(); }
    bool spent() const { return pass.nsecsElapsed() >= passNs; }

    // The records decoded so far of a store; empty before it begins.
    std::any& decoded(const QString& storeName) { return partial[storeName]; }
    void finish(const QString& storeName) {
        waiting.remove(storeName);
        partial.remove(storeName);
    }

    // A list that took its place moves the stock index's positions.
    bool stockIndexStale = false;

private:
    // Well under what a user feels as a stall, with room for a store's sort in the same turn.
    static constexpr qint64 passNs = 8'000'000;

    MovedStores waiting;
    QHash<QString, std::any> partial;
    QElapsedTimer pass;
};

} // namespace velto
