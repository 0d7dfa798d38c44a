/*
 * Recognises replies that carry older purchase suggestions and rewords the text of replies. Text
 * is judged by phrases; a message is judged by that verdict, which the caller passes in, and by
 * the proposal it refers to.
 */
#include "features/brain/brain_stale_text.h"

#include "domain/brain/ai_proposal.h"
#include "domain/brain/brain_message.h"

#include <array>

namespace velto {

namespace {

// Compared with lowercased text, so an entry with a capital letter would never match.
constexpr std::array<QStringView, 17> legacyPurchasePhrases{
    u"solo lectura",
    u"no se puede armar",
    u"no se puede armar oc",
    u"datos:",
    u"impacto:",
    u"payload",
    u"sku ",
    u"asigná un proveedor preferido",
    u"asigna un proveedor preferido",
    u"requieren proveedor antes",
    u"nada se ordena sin tu aprobación",
    u"abre compras para revisar",
    u"no creé ninguna orden",
    u"reposición sugerida",
    u"preparé un borrador",
    u"artículos) con ",
    u"artículo(s) con inventario bajo",
};

constexpr std::array<QStringView, 3> listedPurchaseWords{u"reponer", u"comprar", u"inventario"};

} // namespace

QString staleReplyText() {
    return QStringLiteral("Esta recomendación ya no está vigente. Pregunta de nuevo para actualizarla.");
}

bool isLegacyPurchaseBrainText(const QString& text) {
    const QString lowered = text.toLower();
    // The notice from staleReplyText is not itself a legacy suggestion.
    if (lowered.contains(u"esta recomendación ya no está vigente"))
        return false;
    // The engine's refusal of an unknown SKU names it after "SKU ", which the phrases below would hide.
    if (lowered.trimmed().startsWith(u"no encontré el sku"))
        return false;
    const auto contained = [&lowered](QStringView phrase) { return lowered.contains(phrase); };
    if (std::ranges::any_of(legacyPurchasePhrases, contained))
        return true;
    // A bullet alone is not enough: "• Café: reponer 5" is legacy, "• Caja: 3 ventas" is not.
    return lowered.contains(u'•') && std::ranges::any_of(listedPurchaseWords, contained);
}

bool isStalePurchaseMessage(const BrainMessage& message, bool legacyText, const AiProposal* referenced) {
    // User messages and replies with a recommendation of their own are never stale, whatever their
    // text says.
    if (message.role != u"assistant" || message.purchaseRecommendation)
        return false;
    if (legacyText)
        return true;
    // A proposal id whose proposal is not stored does not make the message stale.
    return message.proposalId && referenced != nullptr &&
           referenced->action == AiProposalAction::purchaseOrderCreate;
}

// The replacements are case-sensitive and match whole phrases, so other wording passes through
// unchanged.
QString shownReplyText(QString text) {
    text.replace(QStringLiteral("IA local · Pervia"), QStringLiteral("Velto"));
    text.replace(QStringLiteral("Reposición sugerida (solo lectura):"),
                 QStringLiteral("Recomendación de compra"));
    text.replace(QStringLiteral("Abre Compras para revisar; no creé ninguna orden."),
                 QStringLiteral("Revisa los artículos para preparar una orden."));
    text.remove(QStringLiteral("Nada se ordena sin tu aprobación."));
    // Removing a closing sentence can leave a space or line break at the end.
    return text.trimmed();
}

} // namespace velto
