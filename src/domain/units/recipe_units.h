#pragma once

#include "core/errors.h"
#include "domain/units/unit_labels.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace velto {

// Unit code → how many base units one of it holds. Keys are normalised codes.
using UnitFactors = QHash<QString, double>;

// A quantity that cannot be turned into the wanted unit: no unit given, or no factor between the two.
// The message is the Spanish text the user sees; callers that try a conversion catch only this.
class UnitConversionError : public StateError {
public:
    using StateError::StateError;
};

// The units of measure: the 27 system units with their Spanish labels, dimensions and standard
// factors, and conversion of quantities into a base unit.
class RecipeUnits {
public:
    RecipeUnits() = delete;

    // The system codes in their fixed order, and their labels.
    static const QStringList& systemCodes();
    static const QHash<QString, QString>& systemLabels();

    // Lower case and trimmed; the spellings of the US fluid ounce become "fl_oz_us".
    static QString normalize(const QString& code);
    // "mass", "volume", "length", "count", or none (packaging and custom units).
    static std::optional<QString> dimensionOf(const QString& code);
    // How many units one `unit` holds: 1 for the same code, the ratio of the two factors for two units
    // of the same measurable dimension, none otherwise.
    static std::optional<double> standardFactor(const QString& base, const QString& unit);

    // The quantity in the base unit: the same code as it is, else through the stated factor of the
    // unit, else through the standard factor. Raises UnitConversionError, whose message names the units
    // by `labels`; never rounds.
    static double toBase(const QString& base, const UnitFactors& factors, const QString& unit, double qty,
                         const UnitLabels& labels = {});
    // Base units in one `unit`, or none when toBase would raise its conversion error.
    static std::optional<double> tryToBase(const QString& base, const UnitFactors& factors,
                                           const QString& unit);

    // The codes offered in pickers: every system code, then the extra codes not already listed.
    static QStringList selectableCodes(const QStringList& extraCodes);
    // The base first, then every selectable code with a stated factor or a standard one to the base.
    static QStringList convertibleCodesFor(const QStringList& extraCodes, const UnitFactors& factors,
                                           const QString& base);

private:
    // Factor to the reference unit of the dimension (g, ml, m); none for count, packaging and custom.
    static std::optional<double> siFactor(const QString& code);
};

} // namespace velto
