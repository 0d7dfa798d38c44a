#pragma once

#include "data/stock/stock_index.h"
#include "data/store/store_revisions.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <any>
#include <chrono>
#include <optional>

namespace velto {

// A load of the lists spread over turns of the event loop, so the window answers while it runs: the
// stores still to read, each with the revision it had when the load began (a change made meanwhile is
// patched in at the end), and the records decoded so far of each store begun.
class SteppedListLoad {
public:
    SteppedListLoad(MovedStores stores, std::chrono::nanoseconds share)
        : waiting(std::move(stores))
        , passNs(share.count()) {}

    const MovedStores& pending() const { return waiting; }
    bool done() const { return waiting.isEmpty(); }

    // A pass works until its share of a turn is spent, and does at least one piece of work however
    // short its share is.
    void startPass() {
        pass.start();
        worked = false;
    }
    bool spent() const { return worked && pass.nsecsElapsed() >= passNs; }
    // Asked after a piece of work.
    bool spentAfterWork() {
        worked = true;
        return spent();
    }

    // The records decoded so far of a store; empty before it begins.
    std::any& decoded(const QString& storeName) { return partial[storeName]; }
    void finish(const QString& storeName) {
        waiting.remove(storeName);
        partial.remove(storeName);
    }

    // A list that took its place moves the stock index's positions.
    bool stockIndexStale = false;
    // The index built anew once the lists are whole, as far as it has come.
    std::optional<SteppedStockIndexBuild> stockIndexBuild;

private:
    MovedStores waiting;
    qint64 passNs;
    bool worked = false;
    QHash<QString, std::any> partial;
    QElapsedTimer pass;
};

} // namespace velto
