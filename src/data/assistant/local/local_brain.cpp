/*
 * Routes a typed message to one of the local answers. The text is trimmed and a lowercase copy is
 * made; the stock parser is tried first, then lists of phrases, then three patterns that pull
 * values out of quote, order and appointment requests. The first match wins, so the order of the
 * tests is part of the behaviour. A message that matches nothing gets a help text with sample
 * questions.
 */
#include "data/assistant/local_brain.h"

#include "data/assistant/local/local_answers.h"
#include "data/store/velto_store.h"
#include "domain/brain/stock_query_parser.h"

#include <QRegularExpression>
#include <array>

namespace velto {

namespace {

// A plain, case-sensitive substring test, so callers pass lowercased text and lowercase phrases.
// Accents are not folded, hence the pairs such as "qué" and "que" in the lists. Parts of words
// match too: "vence" is found in "vencen".
bool containsAny(const QString& text, std::initializer_list<const char16_t*> phrases) {
    return std::ranges::any_of(
        phrases, [&text](const char16_t* phrase) { return text.contains(QStringView(phrase)); });
}

bool isBuyIntent(const QString& lowered) {
    return containsAny(lowered,
                       {u"debo comprar", u"qué comprar", u"que comprar", u"compras sugeridas",
                        u"necesito surtir", u"qué me falta", u"que me falta", u"productos están bajos",
                        u"están bajos", u"estan bajos", u"debo reponer", u"reponer", u"inventario bajo"});
}

// The static pattern is built on the first call and shared afterwards, so returning a reference is
// fine. "Cotízame 5 del sku AB-12" captures "5" and "AB-12"; "del" and "sku" are optional.
const QRegularExpression& quotePattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"(cot[ií]zame\s+(\d+)\s+(?:del\s+)?(?:sku\s+)?([\w.-]+))"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression& orderPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(R"(pedido\s+(\d+)\s+(?:del\s+)?(?:sku\s+)?([\w.-]+))"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The title is matched lazily, yet it ends only at an "el" or "para" followed by a timestamp. In
// "agenda una cita corte para Ana el" plus a timestamp, the title is therefore "corte para Ana".
const QRegularExpression& appointmentPattern() {
    static const QRegularExpression pattern(
        QStringLiteral(
            R"((?:agenda|crea)\s+(?:una\s+)?cita\s+(.+?)\s+(?:el|para)\s+(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}))"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

BrainReply helpReply() {
    return BrainReply{
        .text = QStringLiteral("Puedo ayudarte con ventas, compras, inventario, caducidades, clientes o "
                               "citas. Prueba: “¿Cómo voy hoy?”, “¿Qué debo comprar?”, “¿Cuántas aguas "
                               "tengo?” o “¿Qué está por caducar?”")};
}

} // namespace

BrainReply stockQueryAnswer(const VeltoStore& store, const QString& text) {
    // The store parses and answers the text itself; this function just maps the result onto a
    // reply, with the item id as the detail entity.
    const StockQueryAnswer answer = store.answerStockQuery(text);
    return BrainReply{.text = answer.text,
                      .detailRoute = answer.detailRoute,
                      .detailEntityId = answer.itemId,
                      .structured = answer.toStructuredMap()};
}

BrainReply LocalBrain::respond(VeltoStore& store, const QString& text) const {
    const QString trimmed = text.trimmed();
    const QString lowered = trimmed.toLower();
    // The parse result serves only as a yes or no here, as the text itself is passed on.
    if (parseStockQuery(trimmed))
        return stockQueryAnswer(store, trimmed);
    // From here on a phrase placed higher takes messages from the tests below it. "Avisos
    // importantes de ventas" goes to whatChangedAnswer, not salesAnswer, so check the later lists
    // before adding a broad phrase.
    if (containsAny(lowered, {u"cómo voy", u"como voy", u"cómo va", u"como va"}))
        return howTodayAnswer(store);
    if (containsAny(lowered,
                    {u"vendí más", u"vendi mas", u"más vendido", u"mas vendido", u"qué vendí", u"que vendi"}))
        return topProductsAnswer(store);
    if (isBuyIntent(lowered))
        return restockAnswer(store);
    if (containsAny(lowered, {u"quedando", u"sin movimiento", u"inventario lento", u"no se mueve"}))
        return slowMovingAnswer(store);
    if (containsAny(lowered, {u"caducar", u"caducidad", u"vence", u"vencimiento"}))
        return expiryAnswer(store);
    if (containsAny(lowered,
                    {u"qué cambió", u"que cambio", u"que cambió", u"alertas", u"avisos importantes"}))
        return whatChangedAnswer(store);
    if (containsAny(lowered, {u"semana pasada", u"contra la semana", u"ventas"}))
        return salesAnswer(store);
    if (containsAny(lowered, {u"clientes", u"contactar", u"atender", u"seguimiento"}))
        return customersAnswer(store);
    if (containsAny(lowered, {u"citas", u"confirmación", u"confirmacion", u"reservas"}))
        return appointmentsAnswer(store);
    // The patterns run on trimmed rather than lowered, which keeps the sku and the appointment
    // title in the case the user typed. They come after the phrase lists, so a request that also
    // contains a listed phrase never gets this far.
    if (const QRegularExpressionMatch quote = quotePattern().match(trimmed); quote.hasMatch())
        return quoteProposalAnswer(store, quote.captured(1), quote.captured(2));
    if (const QRegularExpressionMatch order = orderPattern().match(trimmed); order.hasMatch())
        return orderProposalAnswer(store, order.captured(1), order.captured(2));
    if (const QRegularExpressionMatch appointment = appointmentPattern().match(trimmed);
        appointment.hasMatch())
        return appointmentProposalAnswer(store, appointment.captured(1).trimmed(), appointment.captured(2));
    return helpReply();
}

} // namespace velto
