/*
 * Turns a Spanish stock question into an article text and, when one is named, a warehouse text.
 * The question is normalised, refused if it is about buying, and matched against a list of
 * sentence forms; the captured part then loses its article words, is split at "en" and drops a
 * leading pack word. Each step works on the result of the one before, so their order matters. The
 * texts are not checked against any catalogue here.
 */
#include "domain/brain/stock_query_parser.h"

#include "domain/brain/search_text.h"

#include <QRegularExpression>
#include <array>

namespace velto {

namespace {

QRegularExpression unicodePattern(const QString& pattern) {
    // Makes \b and \s follow Unicode, so accented letters count as part of a word. Without it,
    // \bel\b would match the first two letters of "elástico".
    return QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption);
}

const QRegularExpression& buyQuestion() {
    static const QRegularExpression pattern = unicodePattern(QStringLiteral(
        R"(\b(debo comprar|que comprar|compras sugeridas|reponer|inventario bajo|bajo minimo)\b)"));
    return pattern;
}

// Tried in order; the first that matches holds the article (and maybe the warehouse) in group 1.
const std::array<QRegularExpression, 6>& questionForms() {
    // The first form swallows "piezas de" or "cajas de" before its group, so "cuantas cajas de
    // agua tengo" yields "agua".
    static const std::array<QRegularExpression, 6> forms{
        unicodePattern(
            QStringLiteral(R"(^(?:cuantas?|cuanto|cuánta|cuánta)\s+(?:piezas?\s+de\s+|cajas?\s+de\s+)?)"
                           R"((.+?)\s+(?:tengo|hay|quedan?|queda)\b)")),
        unicodePattern(QStringLiteral(R"(^(?:cuantas?|cuanto)\s+(.+?)\s+(?:tengo|hay|quedan?|queda)\b)")),
        unicodePattern(QStringLiteral(R"(^(?:existencia|stock|inventario)\s+(?:de\s+)?(.+)$)")),
        unicodePattern(QStringLiteral(R"(^(?:que tengo|qué tengo|que hay|qué hay)\s+(?:de\s+)?(.+)$)")),
        unicodePattern(
            QStringLiteral(R"(^(?:cuanto queda|cuánto queda|cuanta queda|cuánta queda)\s+(?:de\s+)?(.+)$)")),
        unicodePattern(QStringLiteral(R"(^(?:hay|tengo)\s+(.+?)(?:\s+en\s+.+)?\??$)")),
    };
    return forms;
}

const QRegularExpression& articleWords() {
    static const QRegularExpression pattern =
        unicodePattern(QStringLiteral(R"(\b(de|del|la|el|los|las|un|una|unos|unas)\b)"));
    return pattern;
}

const QRegularExpression& blankRuns() {
    static const QRegularExpression pattern = unicodePattern(QStringLiteral(R"(\s+)"));
    return pattern;
}

const QRegularExpression& inWarehouse() {
    // The first group is lazy, so the split falls at the first "en": "arroz en bodega norte" gives
    // "arroz" and "bodega norte".
    static const QRegularExpression pattern = unicodePattern(QStringLiteral(R"((.+?)\s+en\s+(.+)$)"));
    return pattern;
}

const QRegularExpression& packWord() {
    // The "de" is optional because withoutArticleWords has already removed it: "cajas de agua"
    // arrives as "cajas agua". A bare "cajas" does not match and stays the article.
    static const QRegularExpression pattern =
        unicodePattern(QStringLiteral(R"(^(?:cajas?|paquetes?|docenas?)\s+(?:de\s+)?(.+)$)"));
    return pattern;
}

std::optional<QString> askedText(const QString& question) {
    for (const QRegularExpression& form : questionForms()) {
        const QRegularExpressionMatch match = form.match(question);
        if (match.hasMatch())
            return match.captured(1).trimmed();
    }
    return std::nullopt;
}

QString withoutArticleWords(QString text) {
    text.remove(u'?');
    text.replace(articleWords(), QStringLiteral(" "));
    // A removed word leaves the blanks around it plus its replacement: "aceite de oliva" has three
    // in the middle until this folds them into one.
    text.replace(blankRuns(), QStringLiteral(" "));
    return text.trimmed();
}

} // namespace

std::optional<StockQueryRequest> parseStockQuery(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QString question = normalizeSearchText(trimmed);
    // Must come before the sentence forms: "inventario bajo" would otherwise fit the third one and
    // be read as a question about an article called "bajo".
    if (buyQuestion().match(question).hasMatch())
        return std::nullopt;
    const std::optional<QString> asked = askedText(question);
    if (!asked || asked->isEmpty())
        return std::nullopt;
    const QString cleaned = withoutArticleWords(*asked);
    StockQueryRequest request{.itemText = cleaned, .warehouseText = std::nullopt};
    if (const QRegularExpressionMatch split = inWarehouse().match(cleaned); split.hasMatch()) {
        request.itemText = split.captured(1).trimmed();
        request.warehouseText = split.captured(2).trimmed();
    }
    if (const QRegularExpressionMatch pack = packWord().match(request.itemText); pack.hasMatch())
        request.itemText = pack.captured(1).trimmed();
    // Removing article words can leave nothing, as in "existencia de la", where only "la" was
    // captured.
    if (request.itemText.isEmpty())
        return std::nullopt;
    return request;
}

} // namespace velto
