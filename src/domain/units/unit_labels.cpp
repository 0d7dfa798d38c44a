/*
 * Turns unit codes into the Spanish words shown beside a quantity. A code is normalised and looked
 * up among the system labels first and the business's own second. The label found is put in lower
 * case and, unless the quantity reads as one, made plural word by word. The plural rules go by
 * spelling alone, with no dictionary behind them.
 */
#include "domain/units/unit_labels.h"

#include "core/count_text.h"
#include "domain/units/recipe_units.h"

#include <QStringList>
#include <algorithm>

namespace velto {

namespace {

// Words after which a label no longer names the unit: "caja de cartón" becomes "cajas de cartón".
bool endsTheCountedPart(const QString& word) {
    static const QStringList connectors{QStringLiteral("de"),   QStringLiteral("del"), QStringLiteral("con"),
                                        QStringLiteral("para"), QStringLiteral("en"),  QStringLiteral("sin")};
    return connectors.contains(word);
}

QChar withoutAccent(QChar letter) {
    // Form D splits "ó" into "o" and a combining mark, so the first character is the bare letter.
    const QString plain = QString(letter).normalized(QString::NormalizationForm_D);
    return plain.at(0);
}

// Spanish plural of one lower-case word.
QString pluralOf(const QString& word) {
    // Needs a word with at least one letter; the split in unitWordAfter skips empty parts.
    const QChar last = word.back();
    // "í" and "ú" are left out of the list on purpose of the rule below: "bambú" falls through to
    // "es" and becomes "bambúes".
    if (QStringLiteral("aeiouáéó").contains(last))
        return word + u's';
    if (last == u'z')
        return word.chopped(1) + QStringLiteral("ces");
    if (last == u's' || last == u'x')
        return word;
    // "ración" becomes "raciones": the stress needs no mark once a syllable follows.
    QString stem = word;
    if (word.size() >= 2 && QStringLiteral("áéíóú").contains(word.at(word.size() - 2)))
        stem[word.size() - 2] = withoutAccent(word.at(word.size() - 2));
    return stem + QStringLiteral("es");
}

} // namespace

QString unitWordAfter(const QString& quantity, const QString& label) {
    const QString lower = label.toLower();
    QStringList words = lower.split(u' ', Qt::SkipEmptyParts);
    // One digit or sign in any word keeps the whole label out of the plural; it is then only
    // lower-cased.
    const bool onlyLetters = std::ranges::all_of(words, [](const QString& word) {
        return std::ranges::all_of(word, [](QChar c) { return c.isLetter(); });
    });
    if (readsAsOne(quantity) || words.isEmpty() || !onlyLetters)
        return lower;
    for (QString& word : words) {
        if (endsTheCountedPart(word))
            break;
        word = pluralOf(word);
    }
    return words.join(u' ');
}

QString UnitLabels::quantityText(const QString& quantity, const QString& code) const {
    return quantity + u' ' + nameAfter(quantity, code);
}

QString UnitLabels::nameAfter(const QString& quantity, const QString& code) const {
    const QString normalized = RecipeUnits::normalize(code);
    // labelOf falls back to the code itself, so its result cannot tell a label from a bare code;
    // both tables are asked here instead.
    const bool named = RecipeUnits::systemLabels().contains(normalized) || customLabels.contains(normalized);
    // A bare code is no word to put in the plural.
    return named ? unitWordAfter(quantity, labelOf(code)) : code.toLower();
}

UnitLabels::UnitLabels(QHash<QString, QString> labels)
    : customLabels(std::move(labels)) {}

QString UnitLabels::labelOf(const QString& code) const {
    const QString normalized = RecipeUnits::normalize(code);
    // The system label wins when the business has a label under the same code.
    const auto system = RecipeUnits::systemLabels().constFind(normalized);
    if (system != RecipeUnits::systemLabels().cend())
        return *system;
    return customLabels.value(normalized, code);
}

} // namespace velto
