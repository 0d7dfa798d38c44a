/*
 * Keeps the sales pipeline: its configurable stages, the opportunities on them, and the activities
 * and follow-ups around them. Writes go to the database and are enqueued for sync, except the
 * stage list, which is only put in the settings. Saving an opportunity compares it with the stored
 * record and logs an activity when it is new or has changed stage. Moving an opportunity goes
 * through that same save, so it gets the same check and log. Queries filter the lists in
 * `current`, which is why the writes of these records end in a reload.
 */
#include "core/clock.h"
#include "core/ids.h"
#include "data/customers/pipeline_stage_rules.h"
#include "data/store/stage_setting.h"
#include "data/store/velto_store.h"

namespace velto {

namespace {

const QString arrow = QStringLiteral(" → ");

// The stage key of a stored opportunity: its stage id, else its built-in stage; none without either.
std::optional<QString> storedStageKey(const quarnel::Map& record) {
    if (const QString* stageId = record.value(u"stageId").textIf())
        return *stageId;
    if (const QString* stage = record.value(u"stage").textIf())
        return *stage;
    return std::nullopt;
}

// `key` is a pointer to member, so one filter serves opportunities, activities and follow-ups.
// Matches keep the list's order, and no match gives an empty vector.
template <typename Record, typename Key>
std::vector<Record> recordsWith(const std::vector<Record>& records, Key Record::*key, const QString& value) {
    std::vector<Record> found;
    std::ranges::copy_if(records, std::back_inserter(found),
                         [&](const Record& record) { return record.*key == value; });
    return found;
}

} // namespace

std::vector<OpportunityStageDefinition> VeltoStore::activeOpportunityStages() const {
    std::vector<OpportunityStageDefinition> active;
    std::ranges::copy_if(current.opportunityStages, std::back_inserter(active),
                         &OpportunityStageDefinition::active);
    return active;
}

OpportunityStageDefinition VeltoStore::opportunityStageById(const QString& stageId) const {
    const auto& stages = current.opportunityStages;
    const auto found = std::ranges::find(stages, stageId, &OpportunityStageDefinition::id);
    if (found != stages.end())
        return *found;
    // An unknown id still yields a definition carrying that id, so a log entry can name a stage
    // that is gone. Getting a result is therefore no proof that the stage exists; hasActiveStage
    // on the configured list decides that.
    return {stageId, QStringLiteral("Etapa no disponible"), OpportunityStage::toContact, true};
}

// The checks all come before the first write, so a refused list leaves the settings and
// current.opportunityStages as they were.
void VeltoStore::saveOpportunityStages(const std::vector<OpportunityStageDefinition>& stages) {
    if (!signedInAdmin())
        throw StateError(QStringLiteral("Solo el administrador configura las etapas."));
    if (const auto refusal = stageListRefusal(stages, current.opportunityStages))
        throw StateError(*refusal);
    // The stored records decide, not the list: an opportunity on a stage must keep its stage active.
    const DateTime readAt = now();
    for (const quarnel::RecordSnapshot& record : stores.salesOpportunities.find(db())) {
        QString key;
        try {
            key = SalesOpportunity::fromMap(record.value(), readAt).stageKey();
        } catch (const std::exception&) {
            continue; // a record no list can read holds no stage
        }
        // With opportunities on stages A and B, a list where only A is active is refused at the
        // first record found on B.
        if (!hasActiveStage(stages, key))
            throw StateError(
                QStringLiteral("Mueve primero las oportunidades de esa etapa antes de archivarla."));
    }

    std::vector<OpportunityStageDefinition> saved = normalizedStages(stages);
    quarnel::List maps;
    for (const OpportunityStageDefinition& stage : saved)
        maps.append(stage.toMap());
    stores.settings.record(opportunityStagesSettingKey(current.settings.businessId))
        .put(db(), quarnel::Map{{QStringLiteral("stages"), maps}});
    // Memory follows the put, so a put that throws leaves the old list in use. `stages` may not be
    // shown as given: what is kept is the normalized list.
    current.opportunityStages = std::move(saved);
    emit changed();
}

void VeltoStore::saveOpportunity(SalesOpportunity opportunity) {
    const QString key = opportunity.stageKey();
    const OpportunityStageDefinition stage = opportunityStageById(key);
    // The lookup above answers for any id, so this check is what stops an unknown or archived
    // stage.
    if (!hasActiveStage(current.opportunityStages, stage.id))
        throw StateError(QStringLiteral("Selecciona una etapa disponible."));
    // The built-in stage is taken from the definition, so the stored record cannot pair a
    // configured stage with another stage's status.
    opportunity.stage = stage.status;

    // The log follows what was stored, whatever the list held.
    const auto stored = stores.salesOpportunities.record(opportunity.id).get(db());
    const quarnel::Map map = opportunity.toMap();
    stores.salesOpportunities.record(opportunity.id).put(db(), map);
    enqueueSyncEvent(opportunity.id, repeatableEventId(u"opportunity", opportunity.id), map,
                     QStringLiteral("relationship.opportunity.saved"));

    if (!stored) {
        logOpportunityActivity(opportunity, QStringLiteral("Oportunidad creada"), opportunity.title,
                               opportunity.createdAt, quarnel::Map{{QStringLiteral("stage"), key}});
    } else if (const auto oldKey = storedStageKey(*stored); oldKey && *oldKey != key) {
        // A save that keeps the stage, or one over a record without any stage key, logs nothing. A
        // move from A to B logs both names joined by the arrow and puts both keys in the metadata,
        // since names can be edited later.
        logOpportunityActivity(
            opportunity, QStringLiteral("Etapa actualizada"),
            opportunityStageById(*oldKey).name + arrow + stage.name, now(),
            quarnel::Map{{QStringLiteral("fromStage"), *oldKey}, {QStringLiteral("toStage"), key}});
    }
    // Comes last so that the reload also covers the activity just logged.
    reload();
}

void VeltoStore::moveOpportunityToStage(const SalesOpportunity& opportunity, const QString& stageId) {
    const OpportunityStageDefinition stage = opportunityStageById(stageId);
    if (!hasActiveStage(current.opportunityStages, stageId))
        throw StateError(QStringLiteral("La etapa ya no está disponible."));
    // The copy is made through the map, so the caller's opportunity keeps its old stage.
    // saveOpportunity then compares the new key with the stored record and logs the move.
    SalesOpportunity moved = SalesOpportunity::fromMap(opportunity.toMap(), now());
    moved.stageId = stage.id;
    moved.stage = stage.status;
    saveOpportunity(std::move(moved));
}

std::vector<SalesOpportunity> VeltoStore::opportunitiesForCustomer(const QString& customerId) const {
    return recordsWith(current.lists.opportunities, &SalesOpportunity::customerId, customerId);
}

void VeltoStore::saveOpportunityActivity(const OpportunityActivity& activity) {
    writeOpportunityActivity(activity);
    reload();
}

// Does not reload: saveOpportunity logs through here and reloads once at its end, while
// saveOpportunityActivity adds a reload of its own.
void VeltoStore::writeOpportunityActivity(const OpportunityActivity& activity) {
    db().transaction([&](quarnel::Transaction& txn) { putOpportunityActivity(txn, activity); });
    trySyncOutbox();
}

// Works in the caller's transaction so that the activity and its outbox entry are written
// together, both from the same map.
void VeltoStore::putOpportunityActivity(quarnel::Transaction& txn, const OpportunityActivity& activity) {
    const quarnel::Map map = activity.toMap();
    stores.opportunityActivities.record(activity.id).put(txn, map);
    putOutboxInTxn(txn, now(), activity.id, repeatableEventId(eventIds::opportunityActivity, activity.id),
                   map, QStringLiteral("relationship.opportunity.activity.saved"));
}

void VeltoStore::logOpportunityActivity(const SalesOpportunity& opportunity, const QString& subject,
                                        const QString& details, const DateTime& occurredAt,
                                        const quarnel::Map& metadata) {
    writeOpportunityActivity(systemActivity(opportunity, subject, details, occurredAt, metadata));
}

OpportunityActivity VeltoStore::systemActivity(const SalesOpportunity& opportunity, const QString& subject,
                                               const QString& details, const DateTime& occurredAt,
                                               const quarnel::Map& metadata) const {
    const std::optional<AppUser>& user = current.currentUser;
    OpportunityActivity activity;
    activity.id = newUuid();
    activity.opportunityId = opportunity.id;
    activity.customerId = opportunity.customerId;
    activity.type = OpportunityActivityType::system;
    activity.subject = subject;
    activity.details = details;
    // The caller says when the event happened, while createdAt is the moment of logging. For a new
    // opportunity the first is the opportunity's own creation time.
    activity.occurredAt = occurredAt;
    activity.createdAt = now();
    activity.direction = ActivityDirection::internal;
    // With nobody signed in the activity is still logged, only without a user id and name.
    activity.userId = user ? std::optional(user->id) : std::nullopt;
    activity.userName = user ? std::optional(user->name) : std::nullopt;
    activity.metadata = metadata;
    return activity;
}

std::vector<OpportunityActivity> VeltoStore::activitiesForOpportunity(const QString& opportunityId) const {
    return recordsWith(current.lists.opportunityActivities, &OpportunityActivity::opportunityId,
                       opportunityId);
}

void VeltoStore::saveFollowUp(const CustomerFollowUp& followUp) {
    const quarnel::Map map = followUp.toMap();
    stores.customerFollowUps.record(followUp.id).put(db(), map);
    enqueueSyncEvent(followUp.id, repeatableEventId(u"followup", followUp.id), map,
                     QStringLiteral("relationship.followup.saved"));
    reload();
}

std::vector<CustomerFollowUp> VeltoStore::followUpsForCustomer(const QString& customerId) const {
    return recordsWith(current.lists.followUps, &CustomerFollowUp::customerId, customerId);
}

} // namespace velto
