/*
 * Holds the fixed list of ready-made questions in one place, so the views offering them share
 * wording and order.
 */
#include "features/brain/suggested_questions.h"

namespace velto {

const QStringList& suggestedBrainQuestions() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList questions{
        QStringLiteral("¿Cómo voy hoy?"),
        QStringLiteral("¿Qué vendí más?"),
        QStringLiteral("¿Qué debo comprar?"),
        QStringLiteral("¿Cuántas aguas tengo?"),
        QStringLiteral("¿Qué se está quedando?"),
        QStringLiteral("¿Qué está por caducar?"),
        QStringLiteral("¿Qué clientes debo atender?"),
        QStringLiteral("¿Qué cambió?"),
    };
    return questions;
}

} // namespace velto
