/*
 * Keeps the user's insight states in a settings record and serves the insights from a cache. The
 * cache is rebuilt when the fingerprint of the store's snapshot changes, and each insight then
 * receives its saved state. That rebuild reads the states without loading them, so
 * ensurePerviaStatesLoaded has to run first or insights start as nuevo.
 */
#include "data/store/velto_store.h"
#include "domain/pervia/pervia_engine.h"

namespace velto {

namespace {

QString insightStatesKey() {
    return QStringLiteral("pervia_insight_states");
}

} // namespace

void VeltoStore::ensurePerviaStatesLoaded() {
    AssistantState& assistant = current.assistant;
    if (assistant.perviaStatesLoaded)
        return;
    // Set before reading, so a missing or malformed record counts as loaded and is not read again
    // on each call.
    assistant.perviaStatesLoaded = true;
    assistant.perviaStates.clear();
    const auto record = stores.settings.record(insightStatesKey()).get(db());
    if (!record)
        return;
    const quarnel::Value& states = record->value(u"value");
    if (!states.isMap())
        return;
    for (const auto& [insightId, stateName] : states.toMap()) {
        // Entries that are not text or name an unknown state are dropped, and their insights fall
        // back to nuevo.
        const QString* name = stateName.textIf();
        if (const auto state = name ? insightStateNames.find(*name) : std::nullopt)
            assistant.perviaStates.insert(insightId, *state);
    }
}

void VeltoStore::persistPerviaStates() {
    if (!database)
        return;
    quarnel::Map states;
    // States are stored by name, the form ensurePerviaStatesLoaded looks up.
    for (const auto& [insightId, state] : current.assistant.perviaStates.asKeyValueRange())
        states.insert(insightId, insightStateNames.name(state));
    stores.settings.record(insightStatesKey()).put(db(), quarnel::Map{{QStringLiteral("value"), states}});
}

const std::vector<VeltoInsight>& VeltoStore::perviaInsights() const {
    refreshPerviaInsights();
    return perviaCache.insights;
}

void VeltoStore::refreshPerviaInsights() const {
    const PerviaSnapshot snapshot = perviaSnapshot();
    QString fingerprint = PerviaEngine::fingerprint(snapshot);
    // An empty result does not count as cached, so a store without insights is analysed again on
    // each call.
    if (perviaCache.fingerprint == fingerprint && !perviaCache.insights.empty())
        return;
    // A large business's insights hold every id they name: the old ones go first, so that the new ones
    // take their memory rather than more.
    perviaCache = {};
    std::vector<VeltoInsight> insights = PerviaEngine().analyze(snapshot);
    for (VeltoInsight& insight : insights)
        insight.state = current.assistant.perviaStates.value(insight.id, InsightState::nuevo);
    perviaCache = {.insights = std::move(insights), .fingerprint = std::move(fingerprint)};
}

QCoro::Task<BrainSyncReport> VeltoStore::syncBrainProposals() {
    const BrainSyncReport report = co_await brain().syncPending();
    reloadBrainLists();
    emit changed();
    co_return report;
}

} // namespace velto
