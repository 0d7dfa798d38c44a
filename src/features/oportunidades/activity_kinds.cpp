/*
 * Holds the table of activity kinds a person can log and derives from it the icons, titles and
 * suggested subjects. Everything that needs a kind goes through activityKind, which looks the type
 * up in that table and hands back a reference to its entry. The other functions turn a stored
 * activity into its descriptive line, or into the link that opens a call, a mail or a chat with
 * the customer.
 */
#include "features/oportunidades/activity_kinds.h"

#include "core/format.h"
#include "features/clientes/contact_links.h"

#include <algorithm>

namespace velto {

// The table is built on the first call and lives until the program ends, so references to its
// entries stay valid. A subject start that takes a name ends in a space, because the name is
// appended as it is.
const std::array<ActivityKind, 5>& loggedActivityKinds() {
    static const std::array<ActivityKind, 5> kinds{{
        {OpportunityActivityType::note, QStringLiteral("Nota"), QStringLiteral("Nota"),
         QStringLiteral("Nota"), ActivityDirection::internal, QStringLiteral("Guardar actividad"),
         QStringLiteral("notes")},
        {OpportunityActivityType::call, QStringLiteral("Llamada"), QStringLiteral("Llamada"),
         QStringLiteral("Llamada con "), ActivityDirection::outbound, QStringLiteral("Guardar y llamar"),
         QStringLiteral("phone")},
        {OpportunityActivityType::email, QStringLiteral("Correo"), QStringLiteral("Correo"),
         QStringLiteral("Correo a "), ActivityDirection::outbound,
         QStringLiteral("Guardar y preparar correo"), QStringLiteral("email")},
        {OpportunityActivityType::meeting, QStringLiteral("Evento"), QStringLiteral("Reunión"),
         QStringLiteral("Reunión con "), ActivityDirection::outbound, QStringLiteral("Guardar actividad"),
         QStringLiteral("event")},
        {OpportunityActivityType::whatsapp, QStringLiteral("WhatsApp"), QStringLiteral("WhatsApp"),
         QStringLiteral("WhatsApp a "), ActivityDirection::outbound,
         QStringLiteral("Guardar y abrir WhatsApp"), QStringLiteral("chat")},
    }};
    return kinds;
}

// A type without an entry, such as system, gets the first entry. The note therefore has to stay
// first for that fallback to remain a note.
const ActivityKind& activityKind(OpportunityActivityType type) {
    const auto& kinds = loggedActivityKinds();
    const auto found = std::ranges::find(kinds, type, &ActivityKind::type);
    return found != kinds.end() ? *found : kinds.front();
}

QString activityIcon(OpportunityActivityType type) {
    // Asked before the lookup, because activityKind would answer a system entry with the note's
    // icon.
    if (type == OpportunityActivityType::system)
        return QStringLiteral("auto_awesome");
    return activityKind(type).icon;
}

QString activityDialogTitle(const ActivityKind& kind) {
    return QStringLiteral("Registrar ") + kind.label.toLower();
}

QString defaultActivitySubject(const ActivityKind& kind, const QString& customerName) {
    if (kind.type == OpportunityActivityType::note)
        return kind.subjectStart;
    return kind.subjectStart + customerName;
}

QString directionLabel(ActivityDirection direction) {
    switch (direction) {
    case ActivityDirection::inbound:
        return QStringLiteral("Entrante");
    case ActivityDirection::outbound:
        return QStringLiteral("Saliente");
    case ActivityDirection::internal:
        break;
    }
    // Serves the internal direction and also gives a value outside the enum a label.
    return QStringLiteral("Interna");
}

// Absent parts leave no separator behind: with a user and an outcome but no direction the line
// reads "date · user · outcome".
QString activityMetaLine(const OpportunityActivity& activity, bool withDirection) {
    QString line = formatDateTime(activity.occurredAt);
    if (activity.userName)
        line += QStringLiteral(" · ") + *activity.userName;
    if (withDirection && activity.direction != ActivityDirection::internal)
        line += QStringLiteral(" · ") + directionLabel(activity.direction);
    if (activity.outcome && !activity.outcome->isEmpty())
        line += QStringLiteral(" · ") + *activity.outcome;
    if (activity.details && !activity.details->isEmpty())
        line += u'\n' + *activity.details;
    return line;
}

std::optional<QUrl> activityChannelUrl(const OpportunityActivity& activity, const Customer& customer) {
    switch (activity.type) {
    case OpportunityActivityType::call:
        if (customer.phone)
            return telephoneUrl(*customer.phone);
        break;
    case OpportunityActivityType::email:
        if (customer.email)
            return mailUrl(*customer.email, activity.subject, activity.details);
        break;
    case OpportunityActivityType::whatsapp:
        if (customer.phone) {
            // A phone that yields no digits is passed on as nullopt, not as an empty number. The
            // message is the activity's details, or its subject when there are none.
            const QString digits = plainPhoneDigits(*customer.phone);
            return whatsAppChatUrl(digits.isEmpty() ? std::nullopt : std::optional(digits),
                                   activity.details.value_or(activity.subject));
        }
        break;
    case OpportunityActivityType::note:
    case OpportunityActivityType::meeting:
    case OpportunityActivityType::system:
        break;
    }
    return std::nullopt;
}

} // namespace velto
