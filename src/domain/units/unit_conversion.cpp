/*
 * Decides how a unit converts into a base unit and words the outcome for the user. resolve
 * normalises both codes and then tries, in order, the same unit, a stated factor, the standard
 * factor, and finally tells a missing factor from incompatible units. Its ResolvedUnitFactor
 * carries the result, which configLabel and blockedMessage turn into Spanish text, while
 * factorOrNull keeps just the factor. The remaining functions compare factors with a tolerance and
 * format them with thousands separators.
 */
#include "domain/units/unit_conversion.h"

#include <algorithm>
#include <cmath>

namespace velto {

namespace {
// Used by factorsMatch both as an absolute difference and as a relative one.
constexpr double factorTolerance = 1e-9;
} // namespace

QString ResolvedUnitFactor::configLabel(const UnitLabels& labels) const {
    const QString unitLabel = labels.labelOf(unit);
    const QString baseLabel = labels.labelOf(base);
    const QString unitLower = unitLabel.toLower();
    const QString baseLower = baseLabel.toLower();
    if (source == UnitConversionSource::sameUnit)
        return QStringLiteral("Misma unidad");
    if (source == UnitConversionSource::standard && storedFactor)
        return QStringLiteral("Conversión estándar: 1 %1 = %2")
            .arg(unitLower, labels.quantityText(UnitConversion::formatFactor(*storedFactor), base));
    // Has to be tested before the explicitFactor case: resolve gives a conflicting factor that
    // same source, and the text below would show it without the warning.
    if (mismatch && storedFactor && standardFactor)
        return QStringLiteral("Configuración conflictiva: guardado 1 %1 = %2, pero el sistema usa %3. "
                              "Revisa con Admin.")
            .arg(unitLower, labels.quantityText(UnitConversion::formatFactor(*storedFactor), base),
                 UnitConversion::formatFactor(*standardFactor));
    if (source == UnitConversionSource::explicitFactor && storedFactor)
        return QStringLiteral("1 %1 = %2 (según este artículo/proveedor)")
            .arg(unitLower, labels.quantityText(UnitConversion::formatFactor(*storedFactor), base));
    if (source == UnitConversionSource::missingManual)
        return QStringLiteral("1 %1 = ¿cuántas %2? Depende de este artículo/proveedor.")
            .arg(unitLower, baseLower);
    return QStringLiteral("No se puede convertir %1 a %2: unidades incompatibles.").arg(unitLabel, baseLabel);
}

// Only incompatible units block. A factor that is merely missing gives none here, and configLabel
// asks for it instead.
std::optional<QString> ResolvedUnitFactor::blockedMessage() const {
    if (source != UnitConversionSource::incompatible)
        return std::nullopt;
    return QStringLiteral("No se puede convertir %1 a %2. Elige unidades de la misma dimensión o captura un "
                          "empaque con su factor.")
        .arg(UnitLabels().labelOf(unit), UnitLabels().labelOf(base));
}

ResolvedUnitFactor UnitConversion::resolve(const QString& base, const QString& unit,
                                           std::optional<double> storedFactor,
                                           const UnitFactors& explicitToBase) {
    ResolvedUnitFactor resolved;
    resolved.unit = RecipeUnits::normalize(unit);
    resolved.base = RecipeUnits::normalize(base);
    // No factor is set on this path, so factorOrNull gives none for an empty code.
    if (resolved.unit.isEmpty() || resolved.base.isEmpty()) {
        resolved.source = UnitConversionSource::incompatible;
        return resolved;
    }
    if (resolved.unit == resolved.base) {
        resolved.source = UnitConversionSource::sameUnit;
        resolved.storedFactor = 1.0;
        resolved.standardFactor = 1.0;
        return resolved;
    }
    const std::optional<double> standard = RecipeUnits::standardFactor(resolved.base, resolved.unit);
    std::optional<double> stated = storedFactor;
    // A passed factor of zero or less counts as absent, and the table is then asked under the
    // normalised unit code. A positive passed factor wins over the table.
    if (!stated || *stated <= 0) {
        const double fromTable = explicitToBase.value(resolved.unit, 0.0);
        stated = fromTable > 0 ? std::optional(fromTable) : std::nullopt;
    }
    if (stated && *stated > 0) {
        // The stated factor is kept even when it conflicts with the standard one, so it is also
        // what factorOrNull returns.
        resolved.storedFactor = stated;
        resolved.standardFactor = standard;
        // For kg into g, a stated 1000 matches and the source becomes standard; a stated 950 sets
        // the mismatch and the source stays explicitFactor.
        resolved.mismatch = standard && !factorsMatch(*stated, *standard);
        resolved.source = standard && !resolved.mismatch ? UnitConversionSource::standard
                                                         : UnitConversionSource::explicitFactor;
        return resolved;
    }
    if (standard) {
        resolved.source = UnitConversionSource::standard;
        resolved.storedFactor = standard;
        resolved.standardFactor = standard;
        return resolved;
    }
    const auto unitDimension = RecipeUnits::dimensionOf(resolved.unit);
    const auto baseDimension = RecipeUnits::dimensionOf(resolved.base);
    // kg into l has two known, different dimensions and is incompatible. caja into pza has no
    // dimension on one side, so a factor can still be entered and the result is missingManual.
    const bool bothMeasured = unitDimension && baseDimension;
    resolved.source = bothMeasured && *unitDimension != *baseDimension ? UnitConversionSource::incompatible
                                                                       : UnitConversionSource::missingManual;
    return resolved;
}

std::optional<double> UnitConversion::factorOrNull(const QString& base, const QString& unit,
                                                   std::optional<double> storedFactor,
                                                   const UnitFactors& explicitToBase) {
    const std::optional<double> factor = resolve(base, unit, storedFactor, explicitToBase).storedFactor;
    return factor && *factor > 0 ? factor : std::nullopt;
}

bool UnitConversion::factorsMatch(double a, double b) {
    const double difference = std::abs(a - b);
    if (difference <= factorTolerance)
        return true;
    // The relative test serves large factors: 1000000 and 1000000.0005 differ by far more than
    // 1e-9, but only by 5e-10 of their size, so they match.
    const double scale = std::max(std::abs(a), std::abs(b));
    return scale > factorTolerance && difference / scale <= factorTolerance;
}

QString UnitConversion::formatFactor(double factor) {
    // The limit keeps the cast well inside the qint64 range; larger whole numbers take the text
    // path below, which trims their decimals away.
    if (factor == std::trunc(factor) && std::abs(factor) < 1e12)
        return withThousands(QString::number(qint64(factor)));
    QString text = QString::number(factor, 'f', 12);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    const qsizetype point = text.indexOf(u'.');
    if (point < 0)
        return withThousands(text);
    // Only the whole part is grouped, since withThousands counts every character from the right:
    // 1234.5 becomes "1,234.5".
    return withThousands(text.left(point)) + text.mid(point);
}

QString UnitConversion::withThousands(const QString& digits) {
    // The sign is set aside before grouping; counted as a digit, it would turn "-123" into
    // "-,123".
    const bool negative = digits.startsWith(u'-');
    const QString plain = negative ? digits.mid(1) : digits;
    QString grouped;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        // For "1234567" a comma goes in before positions 1 and 4, where 6 and 3 digits remain,
        // giving "1,234,567".
        if (i > 0 && (plain.size() - i) % 3 == 0)
            grouped += u',';
        grouped += plain.at(i);
    }
    return negative ? QStringLiteral("-") + grouped : grouped;
}

} // namespace velto
