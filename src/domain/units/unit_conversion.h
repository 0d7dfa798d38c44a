#pragma once

#include "domain/units/recipe_units.h"

#include <QString>
#include <optional>

namespace velto {

// How a unit converts into a base unit. `explicitFactor`: by a factor stated on the article or the
// supplier.
enum class UnitConversionSource { sameUnit, explicitFactor, standard, missingManual, incompatible };

// How one unit converts into a base unit (usually the article's inventory unit).
struct ResolvedUnitFactor {
    QString unit; // normalised
    QString base; // normalised
    UnitConversionSource source = UnitConversionSource::incompatible;
    std::optional<double> storedFactor;   // base units in one unit, as conversions use it
    std::optional<double> standardFactor; // when the two units have one
    bool mismatch = false;                // a stated factor differs from the standard one

    // The Spanish explanation shown beside a unit factor or a purchase unit.
    QString configLabel(const UnitLabels& labels = {}) const;
    // Why the two units can never convert; none unless the source is incompatible. Only system units
    // (or no unit) are incompatible, so the system labels name them.
    std::optional<QString> blockedMessage() const;
};

class UnitConversion {
public:
    UnitConversion() = delete;

    // The stated factor is `storedFactor`, or the positive factor of `explicitToBase` under the unit.
    static ResolvedUnitFactor resolve(const QString& base, const QString& unit,
                                      std::optional<double> storedFactor = std::nullopt,
                                      const UnitFactors& explicitToBase = {});
    // The factor a conversion would use, or none when the units do not convert.
    static std::optional<double> factorOrNull(const QString& base, const QString& unit,
                                              std::optional<double> storedFactor,
                                              const UnitFactors& explicitToBase = {});
    // Equal within 1e-9, absolute or relative.
    static bool factorsMatch(double a, double b);
    // "1,000", "-2,500", "0.5", "28.349523125": grouped integer part, at most 12 decimals.
    static QString formatFactor(double factor);

private:
    static QString withThousands(const QString& digits);
};

} // namespace velto
