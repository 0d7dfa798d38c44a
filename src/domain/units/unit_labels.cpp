#include "domain/units/unit_labels.h"

#include "domain/units/recipe_units.h"

namespace velto {

UnitLabels::UnitLabels(QHash<QString, QString> labels)
    : customLabels(std::move(labels)) {}

QString UnitLabels::labelOf(const QString& code) const {
    const QString normalized = RecipeUnits::normalize(code);
    const auto system = RecipeUnits::systemLabels().constFind(normalized);
    if (system != RecipeUnits::systemLabels().cend())
        return *system;
    return customLabels.value(normalized, code);
}

} // namespace velto
