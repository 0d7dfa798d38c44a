/*
 * Keeps the in-memory lists in line with the database while reading as little as possible. A
 * reload asks StoreRevisions which stores moved, then hands that map to a ListReader, which
 * patches a list from its changed keys, reads it whole, or, under a stepped load, decodes it a
 * slice at a time over several passes. The reader also remembers which lists changed order, and
 * reloadLists turns that into the answer whether the stock index must be rebuilt. Revisions are
 * taken before the lists are read, and the index is rebuilt after them, since it is built from the
 * finished lists.
 */
#include "core/clock.h"
#include "data/store/keyed_list.h"
#include "data/store/list_orders.h"
#include "data/store/stage_setting.h"
#include "data/store/velto_store.h"

#include <QDate>

namespace velto {

namespace {

// The stores whose records the lists hold, with the two settings records read by every reload.
QStringList reloadedStoreNames(const StoreRefs& stores) {
    QStringList names;
    // Five stores are absent: the two outboxes, the two conflict audits and the stock movements. A
    // store missing here is not reported as moved by a full reload, so a list added to reloadLists
    // needs its store added here too. The order has no effect on the reads, because the names end
    // up in a hash.
    for (const quarnel::StoreRef* store : {&stores.settings,
                                           &stores.items,
                                           &stores.customers,
                                           &stores.salesOpportunities,
                                           &stores.customerFollowUps,
                                           &stores.opportunityActivities,
                                           &stores.appointments,
                                           &stores.sales,
                                           &stores.purchases,
                                           &stores.purchaseOrders,
                                           &stores.purchasePlans,
                                           &stores.localSalesOrders,
                                           &stores.suppliers,
                                           &stores.warehouses,
                                           &stores.warehouseLocations,
                                           &stores.stockBalances,
                                           &stores.stockAlertStates,
                                           &stores.recipes,
                                           &stores.productionBatches,
                                           &stores.businessUnits,
                                           &stores.inventoryConflicts,
                                           &stores.users,
                                           &stores.quotes,
                                           &stores.staff,
                                           &stores.places,
                                           &stores.cashCuts,
                                           &stores.cashMoves,
                                           &stores.cashSessions,
                                           &stores.stockLots,
                                           &stores.stockSerials,
                                           &stores.promos,
                                           &stores.invoices,
                                           &stores.heldCarts,
                                           &stores.priceLists,
                                           &stores.priceListEntries,
                                           &stores.brainProposals,
                                           &stores.brainMessages})
        names.append(store->name());
    return names;
}

// Nothing to hear of a record replaced in place.
struct IgnoreReplaced {
    template <typename Record> void operator()(const Record&, const Record&) const {}
};

// Hears of every record a patch put in a list, replaced or inserted.
template <typename Hear> struct EveryRecordPut {
    Hear hear;
    // The record it replaced is dropped: a listener that tracks a highest number needs just the
    // new one.
    template <typename Record> void operator()(const Record&, const Record& after) const { hear(after); }
    template <typename Record> void operator()(const Record& added) const { hear(added); }
};

// How a list was brought in line with its store.
enum class ListRead { unchanged, patched, whole };

// A store read by a stepped load so far: its records up to the last key visited, each slice read sorted.
template <typename Record> struct PartialRead {
    SteppedDisplayOrder<Record> ordering;
    // Empty until the first record is visited, which makes the first slice start at the beginning
    // of the store.
    std::optional<quarnel::Value> after;
    // Set once a slice comes back shorter than asked for, and what allows the final arranging to
    // begin.
    bool complete = false;
};

// Brings the lists of the stores that moved in line with them: patched where few of their records
// changed, read whole otherwise. Remembers the lists whose records changed places.
class ListReader {
public:
    // With a stepped load, its pending stores take the place of the moved map given by the caller,
    // so the reader works through what that load still has to read.
    ListReader(quarnel::Database& database, const MovedStores& moved, StoreRevisions& revisions,
               QHash<QString, ListKeys>& keys, UnreadableRecords& unreadable,
               SteppedListLoad* stepping = nullptr)
        : readAt(now())
        , database(database)
        , moved(stepping ? stepping->pending() : moved)
        , revisions(revisions)
        , keys(keys)
        , unreadable(unreadable)
        , stepping(stepping) {}

    // Turns false for every store once the pass is spent; the store stays pending and a later pass
    // gets to it.
    bool moves(const quarnel::StoreRef& store) const {
        return moved.contains(store.name()) && !(stepping && stepping->spent());
    }
    // True after a whole read, even if the order came out the same, or after a patch that moved
    // records. Ask only after the store's read call, since that call fills the set.
    bool reordered(const quarnel::StoreRef& store) const { return reorderedStores.contains(store.name()); }

    template <typename Record, typename Less, typename Replaced = IgnoreReplaced>
    ListRead read(std::vector<Record>& list, const quarnel::StoreRef& store, Less less,
                  Replaced replaced = {}) {
        // The keys live outside the reader, under the store's name, so that the next reload can
        // still match records to keys and patch the list.
        return readKept(KeyedList<Record>{list, keys[store.name()]}, store, less, replaced);
    }

    // A list read newest first is kept oldest first: the reverse order, ties in reverse key order.
    template <typename Record, typename Less, typename Replaced = IgnoreReplaced>
    ListRead read(NewestFirst<Record>& list, const quarnel::StoreRef& store, Less newestFirst,
                  Replaced replaced = {}) {
        // Swapping the arguments turns the order round: for times 3 and 5, newestFirst(5, 3)
        // holds, so oldestFirst(3, 5) holds and 3 is kept before 5.
        const auto oldestFirst = [newestFirst](const Record& a, const Record& b) {
            return newestFirst(b, a);
        };
        return readKept(KeyedList<Record>{list.oldestFirst(), keys[store.name()], true}, store, oldestFirst,
                        replaced);
    }

    template <typename Record>
    void readInKeyOrder(std::vector<Record>& list, const quarnel::StoreRef& store) {
        read(list, store, InKeyOrder{});
    }

    // Read whole, every time: a list the caller filters after its read.
    template <typename Record, typename Less>
    void readWhole(std::vector<Record>& list, const quarnel::StoreRef& store, Less less) {
        // Keys are thrown away because the caller's filter would leave more keys than records, and
        // a later patch needs the two to pair up. This method does not look at the moved map, so
        // the caller checks moves() first.
        ListKeys unusedKeys;
        readWholeList(KeyedList<Record>{list, unusedKeys}, database, store, unreadable, readAt, less);
        reorderedStores.insert(store.name());
        // No partial state is kept for such a store: it is done within one pass.
        if (stepping)
            stepping->finish(store.name());
    }

private:
    template <typename Record, typename Less, typename Replaced>
    ListRead readKept(const KeyedList<Record>& keyed, const quarnel::StoreRef& store, Less less,
                      Replaced replaced) {
        // Holds the revision the list was last read at, which is the starting point for asking
        // what changed.
        const auto previous = moved.constFind(store.name());
        if (previous == moved.cend())
            return ListRead::unchanged;
        // A stepped load neither patches nor takes the touched keys; they stay recorded, so a
        // later takeMoved that asks for this store still reports it.
        if (stepping)
            return readStep(keyed, store, less);
        // Taken before the choice between patch and whole read, so either way they are used up: a
        // patch adds them to its keys, and a whole read covers them anyway.
        const std::vector<quarnel::Value> touched = revisions.takeTouched(store.name());
        // A patch needs a known starting revision and one key per record. A first read, a
        // forgotten store or keys out of step with the list go to the whole read below.
        if (*previous != unknownRevision && keyed.keys.inOrder.size() == keyed.records.size()) {
            auto changed = database.changedKeysSince(store.name(), *previous);
            // A list whose changes are a large share of it costs less read whole.
            constexpr std::size_t wholeReadShare = 8;
            // For 800 records, 90 changed and 10 touched keys give 100 * 8 = 800, still a patch;
            // one key more gives 808 and a whole read. A list of fewer than 8 records is read
            // whole for a single change. A key that is both changed and touched counts twice here.
            // No value from changedKeysSince also means a whole read.
            if (changed && (changed->size() + touched.size()) * wholeReadShare <= keyed.records.size()) {
                // Touched keys are added because a failed transaction leaves no trace in the
                // database's changes, yet the list still shows the record as altered in memory.
                // The search keeps a key from being patched twice.
                for (const quarnel::Value& key : touched) {
                    if (std::ranges::find(*changed, key) == changed->end())
                        changed->push_back(key);
                }
                // Only this path calls `replaced`; callers that need to see the records after a
                // whole read go by the returned ListRead.
                if (patchList(keyed, database, store, unreadable, readAt, less, *changed, replaced).reordered)
                    reorderedStores.insert(store.name());
                return ListRead::patched;
            }
        }
        readWholeList(keyed, database, store, unreadable, readAt, less);
        reorderedStores.insert(store.name());
        return ListRead::whole;
    }

    // Decodes the store's next records until the pass is spent, and sorts them; once all are read, they
    // are put in display order over the passes that follow and then take the list's place.
    template <typename Record, typename Less>
    ListRead readStep(const KeyedList<Record>& keyed, const quarnel::StoreRef& store, Less less) {
        // Here and below, unchanged means that the visible list is still the old one, not that the
        // store has nothing new.
        if (stepping->spent())
            return ListRead::unchanged;
        // The slot belongs to the stepped load and outlives this reader, which is how the next
        // pass picks up the records decoded so far.
        std::any& decoded = stepping->decoded(store.name());
        if (!decoded.has_value()) {
            PartialRead<Record> begun{SteppedDisplayOrder<Record>(keyed.keysDescending), std::nullopt, false};
            // Room for the store's full count is reserved up front, before the first slice is
            // added.
            begun.ordering.records().reserveFor(std::size_t(store.count(database)), keyed.keysDescending);
            decoded = std::move(begun);
        }
        // The cast throws if the slot holds another record type, so a store name must be read with
        // the same Record type in every pass.
        auto& partial = std::any_cast<PartialRead<Record>&>(decoded);
        // The budget is checked between slices and not between records, so a pass that gets here
        // decodes up to 64 records before it can stop.
        constexpr qsizetype chunk = 64;
        while (!partial.complete) {
            const qsizetype visited = store.forEachAfter(
                database, partial.after, chunk, [&](const quarnel::RecordSnapshot& snapshot) {
                    partial.ordering.records().add(snapshot, store.name(), unreadable, readAt);
                    // Moved on with each visited record, so the next slice, in this pass or a
                    // later one, resumes behind it.
                    partial.after = snapshot.key();
                });
            // With 130 records the slices are 64, 64 and 2, and the last one ends the read. With
            // exactly 128 a third, empty slice is needed to find the end.
            partial.complete = visited < chunk;
            if (stepping->spentAfterWork())
                break;
        }
        // Runs before the pass may return, so the records held over to the next pass are already
        // sorted.
        partial.ordering.sortNewRecords(less);
        // Arranging starts only when all records are in, and may itself stop when the pass is
        // spent; the next pass then skips the reading loop and goes on arranging.
        if (!partial.complete ||
            !partial.ordering.arrange(less, [this] { return stepping->spentAfterWork(); }))
            return ListRead::unchanged;
        // Up to this point readers see the previous list; records and keys are swapped in
        // together, and only then does the store leave the load.
        partial.ordering.takePlace(keyed);
        stepping->finish(store.name());
        reorderedStores.insert(store.name());
        return ListRead::whole;
    }

    // Fixed once when the reader is built, so all the records it decodes are given the same time.
    DateTime readAt;
    quarnel::Database& database;
    // A reference, so the map must outlive the reader.
    const MovedStores& moved;
    StoreRevisions& revisions;
    QHash<QString, ListKeys>& keys;
    UnreadableRecords& unreadable;
    // Null for an ordinary reload, which then reads every moved store to its end in one go.
    SteppedListLoad* stepping;
    // Names of the stores whose list was read whole or had records change places, gathered over
    // the life of this reader.
    QSet<QString> reorderedStores;
};

DateTime opportunityDue(const SalesOpportunity& opportunity) {
    // An opportunity without a next action is sorted by its creation time, so it takes its place
    // among the dated ones instead of gathering at one end.
    return opportunity.nextActionAt.value_or(opportunity.createdAt);
}

bool unitBefore(const BusinessUnit& a, const BusinessUnit& b) {
    // System units come before all others, and the label decides within each group.
    if (a.system != b.system)
        return a.system;
    return a.label < b.label;
}

bool recipeBefore(const Recipe& a, const Recipe& b) {
    if (a.finishedItemId != b.finishedItemId)
        return a.finishedItemId < b.finishedItemId;
    // The comparison is reversed so that the highest version comes first: versions 1, 3 and 2 of
    // one item are listed as 3, 2, 1.
    return b.version < a.version;
}

// Shared by the sign-in reload and the full one. Both keep the same list under the same keys, and
// a patch made with a different order would place records wrongly.
const auto appUsersByName = ascendingBy(&AppUser::name);

void readBrainLists(ListReader& reader, AssistantState& assistant, const StoreRefs& stores) {
    reader.read(assistant.brainProposals, stores.brainProposals, descendingBy(&AiProposal::createdAt));
    reader.read(assistant.brainMessages, stores.brainMessages, ascendingBy(&BrainMessage::createdAt));
}

} // namespace

void VeltoStore::reloadSignInLists() {
    // Only the two named stores have their revision recorded as seen, so changes in the others are
    // still reported to the next full reload.
    const MovedStores moved = revisions.takeMoved(db(), {stores.settings.name(), stores.users.name()});
    reloadSettingsLists(moved);
    ListReader reader(db(), moved, revisions, listKeys, unreadable);
    reader.read(current.lists.users, stores.users, appUsersByName);
}

void VeltoStore::reloadBrainLists() {
    const MovedStores moved =
        revisions.takeMoved(db(), {stores.brainProposals.name(), stores.brainMessages.name()});
    ListReader reader(db(), moved, revisions, listKeys, unreadable);
    readBrainLists(reader, current.assistant, stores);
}

QStringList VeltoStore::reloadedStores() const {
    QStringList names = reloadedStoreNames(stores);
    // A store still pending in the stepped load is left out, so takeMoved does not mark its
    // revision as seen and this reload does not read its list ahead of that load.
    if (steppedLoad)
        names.removeIf([this](const QString& name) { return steppedLoad->pending().contains(name); });
    return names;
}

void VeltoStore::reload() {
    const MovedStores moved = revisions.takeMoved(db(), reloadedStores());
    reloadSettingsLists(moved);
    const bool stockIndexStale = reloadLists(moved);
    ensurePerviaStatesLoaded();
    // Balances missing from lists still loading are not missing from the store.
    const bool migrated = !steppedLoad && migrateStockBalancesIfNeeded();
    // Runs after the lists and the migration, either of which can make the positions or article
    // ids held by the index wrong. Otherwise the costlier rebuild is skipped.
    if (migrated || stockIndexStale)
        stockIndex.rebuild(current.lists);
    // Emitted on every reload, even when no store moved.
    emit changed();
}

void VeltoStore::reloadSettingsLists(const MovedStores& moved) {
    // Neither setting is fetched again while the settings store has not moved, and the values in
    // memory stay.
    if (!moved.contains(stores.settings.name()))
        return;
    const QString& businessId = current.settings.businessId;
    const auto methods = stores.settings.record(paymentMethodsSettingKey(businessId)).get(db());
    // The defaults go in first and remain if the record is absent or cannot be decoded: an
    // exception leaves before the assignment, and the key is noted as unreadable.
    current.paymentMethods = PaymentMethodDefinition::defaults();
    if (methods) {
        try {
            current.paymentMethods = paymentMethodsFromSetting(*methods);
        } catch (const std::exception&) {
            unreadable.skip(stores.settings.name(), paymentMethodsSettingKey(businessId));
        }
    }
    const QString stagesKey = opportunityStagesSettingKey(businessId);
    current.opportunityStages = OpportunityStageDefinition::defaults();
    // Handled apart from the payment methods, so one unreadable setting does not cost the other.
    if (const auto stages = stores.settings.record(stagesKey).get(db())) {
        try {
            current.opportunityStages = opportunityStagesFromSetting(*stages);
        } catch (const std::exception&) {
            unreadable.skip(stores.settings.name(), stagesKey);
        }
    }
}

bool VeltoStore::reloadLists(const MovedStores& moved, SteppedListLoad* stepping) {
    ListReader reader(db(), moved, revisions, listKeys, unreadable, stepping);
    // The stock index holds positions and article ids: records that kept their place and article
    // leave it valid.
    bool articleMoved = false;
    // Called for records replaced by a patch; whole reads are caught by the reordered() check at
    // the end instead.
    const auto noteArticle = [&](const auto& before, const auto& after) {
        articleMoved = articleMoved || before.itemId != after.itemId;
    };
    const auto noteItem = [&](const CatalogItem& before, const CatalogItem& after) {
        articleMoved = articleMoved || before.id != after.id;
    };
    StoreLists& lists = current.lists;
    reader.read(lists.items, stores.items, ascendingBy(&CatalogItem::name), noteItem);
    // Goes up when the items were read whole or a patch moved some; items replaced where they
    // stood leave it alone.
    if (reader.reordered(stores.items))
        ++itemPlaces;
    reader.read(lists.customers, stores.customers, ascendingBy(&Customer::name));
    reader.read(lists.opportunities, stores.salesOpportunities,
                [](const SalesOpportunity& a, const SalesOpportunity& b) {
                    return opportunityDue(a) < opportunityDue(b);
                });
    reader.read(lists.followUps, stores.customerFollowUps, ascendingBy(&CustomerFollowUp::dueAt));
    reader.read(lists.opportunityActivities, stores.opportunityActivities,
                descendingBy(&OpportunityActivity::occurredAt));
    reader.read(lists.appointments, stores.appointments, ascendingBy(&Appointment::startAt));
    // The ticket and invoice numbers go on from the highest ever read.
    StoreSettings& profile = current.settings;
    // The counter only rises: at 120, a sale numbered 118 leaves it and one numbered 123 makes it
    // 123. A sale that disappears does not free its number.
    const auto raiseTicketNo = [&profile](const Sale& sale) {
        profile.lastTicketNo = std::max(profile.lastTicketNo, sale.ticketNo);
    };
    // A patch reports each record it put in through EveryRecordPut, but a whole read reports none,
    // so the finished list is then walked in full.
    if (reader.read(lists.sales, stores.sales, descendingBy(&Sale::createdAt),
                    EveryRecordPut{raiseTicketNo}) == ListRead::whole)
        std::ranges::for_each(lists.sales, raiseTicketNo);
    reader.read(lists.purchases, stores.purchases, descendingBy(&Purchase::createdAt));
    reader.read(lists.purchaseOrders, stores.purchaseOrders, descendingBy(&PurchaseOrder::updatedAt));
    reader.read(lists.purchasePlans, stores.purchasePlans, descendingBy(&PurchasePlan::createdAt));
    reader.read(lists.localSalesOrders, stores.localSalesOrders, descendingBy(&LocalSalesOrder::createdAt));
    reader.read(lists.suppliers, stores.suppliers, ascendingBy(&Supplier::name));
    reader.read(lists.warehouses, stores.warehouses, ascendingBy(&Warehouse::name));
    reader.read(lists.warehouseLocations, stores.warehouseLocations, ascendingBy(&WarehouseLocation::name));
    reader.read(lists.stockBalances, stores.stockBalances, ascendingBy(&StockBalance::itemId), noteArticle);
    reader.read(lists.stockAlertStates, stores.stockAlertStates, descendingBy(&StockAlertState::updatedAt));
    reader.read(lists.recipes, stores.recipes, recipeBefore);
    reader.read(lists.productionBatches, stores.productionBatches, descendingBy(&ProductionBatch::createdAt));
    // The check must come first, because readWhole reads regardless and the block also replaces
    // the unit labels.
    if (reader.moves(stores.businessUnits)) {
        // Before the read, so that an empty store yields the system units at once.
        ensureBusinessUnitsLoaded();
        std::vector<BusinessUnit> units;
        reader.readWhole(units, stores.businessUnits, unitBefore);
        // Inactive units are dropped before the labels are gathered, so they appear in neither the
        // list nor the labels.
        std::erase_if(units, [](const BusinessUnit& unit) { return !unit.active; });
        QHash<QString, QString> labels;
        for (const BusinessUnit& unit : units) {
            // System units are left out of the labels. If two active units of the business share a
            // code, the later one in label order wins, since insert replaces the earlier entry.
            if (!unit.system)
                labels.insert(unit.code, unit.label);
        }
        lists.businessUnits = std::move(units);
        current.unitLabels = UnitLabels(std::move(labels));
    }
    reader.read(lists.inventoryConflicts, stores.inventoryConflicts,
                descendingBy(&InventoryConflict::createdAt));
    reader.read(lists.users, stores.users, appUsersByName);
    reader.read(lists.quotes, stores.quotes, descendingBy(&Quote::createdAt));
    reader.read(lists.staff, stores.staff, ascendingBy(&StaffMember::name));
    reader.read(lists.places, stores.places, ascendingBy(&ServicePlace::name));
    reader.read(lists.cashCuts, stores.cashCuts, descendingBy(&CashCut::createdAt));
    reader.read(lists.cashMoves, stores.cashMoves, descendingBy(&CashMove::createdAt));
    reader.read(lists.cashSessions, stores.cashSessions, descendingBy(&CashSession::openedAt));
    reader.read(lists.stockLots, stores.stockLots, ascendingBy(&StockLot::code), noteArticle);
    reader.read(lists.stockSerials, stores.stockSerials, ascendingBy(&StockSerial::serial), noteArticle);
    reader.read(lists.promos, stores.promos, ascendingBy(&Promo::name));
    const auto raiseInvoiceNo = [&profile](const Invoice& invoice) {
        profile.lastInvoiceNo = std::max(profile.lastInvoiceNo, invoice.folio);
    };
    // Works like the ticket number, with a walk over the whole list only when it was read whole.
    if (reader.read(lists.invoices, stores.invoices, descendingBy(&Invoice::createdAt),
                    EveryRecordPut{raiseInvoiceNo}) == ListRead::whole)
        std::ranges::for_each(lists.invoices, raiseInvoiceNo);
    reader.read(lists.heldCarts, stores.heldCarts, descendingBy(&HeldCart::heldAt));
    reader.read(lists.priceLists, stores.priceLists, ascendingBy(&PriceList::name));
    reader.readInKeyOrder(lists.priceListEntries, stores.priceListEntries);
    readBrainLists(reader, current.assistant, stores);
    // True when a patched record now names another article, or when one of the four stock-related
    // lists may have changed positions. Changes in other lists do not affect the result.
    return articleMoved ||
           std::ranges::any_of(
               std::initializer_list<const quarnel::StoreRef*>{&stores.items, &stores.stockBalances,
                                                               &stores.stockLots, &stores.stockSerials},
               [&](const quarnel::StoreRef* store) { return reader.reordered(*store); });
}

void VeltoStore::ensureBusinessUnitsLoaded() {
    // Any record at all stops the seeding, so defaults that are absent from a store already in use
    // are not added back.
    if (stores.businessUnits.count(db()) > 0)
        return;
    // One transaction for all the defaults: a half-written set would pass the count check above
    // next time and never be completed.
    db().transaction([this](quarnel::Transaction& txn) {
        for (const BusinessUnit& unit : BusinessUnit::systemDefaults())
            stores.businessUnits.record(unit.id).put(txn, unit.toMap());
    });
}

DateTime VeltoStore::startOfToday() const {
    // Keeps the calendar date and drops the time: 17:40 on 5 March becomes the start of 5 March.
    const QDate today = now().qDateTime().date();
    return DateTime::local(today.year(), today.month(), today.day());
}

} // namespace velto
