/*
 * Writes the two texts around a publication: the question that lists the users beforehand and the
 * counts taken from the answer afterwards. Both functions depend on their arguments alone and
 * change nothing.
 */
#include "features/usuarios/user_publication.h"

#include <QStringList>

namespace velto {

QString publicationQuestion(const std::vector<AppUser>& users) {
    QStringList lines;
    for (const AppUser& user : users)
        lines << QStringLiteral("• %1 (@%2)").arg(user.name, user.username);
    return QStringLiteral("Estos usuarios se enviarán al directorio del negocio; no se borran ventas ni "
                          "catálogo:\n\n") +
           lines.join(u'\n') +
           QStringLiteral("\n\nRequiere Internet. No duplica usernames ya existentes en cloud.");
}

// Tolerates an answer of another shape: without a list under "results" both counts stay 0, and an
// entry that is no map or has no text status is skipped.
QString publicationSummary(const Map& answer) {
    int published = 0;
    int existing = 0;
    if (const List* results = answer.value(u"results").listIf()) {
        for (const Value& entry : *results) {
            const Map* result = entry.mapIf();
            const QString* status = result ? result->value(u"status").textIf() : nullptr;
            if (status == nullptr)
                continue;
            if (*status == QLatin1String("published"))
                ++published;
            else if (*status == QLatin1String("exists"))
                ++existing;
        }
    }
    return QStringLiteral("Publicados: %1. Ya existían: %2.").arg(published).arg(existing);
}

} // namespace velto
