/*
 * Holds a fixed table of units and converts quantities into a base unit. Codes are normalised
 * before they are looked up. standardFactor divides the table factors of two units of one
 * dimension; toBase tries the same code, then the stated factor, then the standard one, and
 * tryToBase turns its failure into none. The picker lists are built from the same table plus the
 * normalised extra codes. The only state is static tables, built on first use and then only read.
 */
#include "domain/units/recipe_units.h"

#include <array>

namespace velto {

namespace {

// One row of the table. The factor is the unit's size in the reference unit of its dimension, so
// kg has 1000 because mass is counted in grams. "pza" has a dimension but no factor.
struct SystemUnit {
    const char* code;
    QString label;
    const char* dimension; // nullptr: packaging, converts only through a stated factor
    std::optional<double> factor;
};

// The rows live as long as the program, so the pointers systemUnit returns stay valid. Row order
// is the order systemCodes gives. The array size must follow the number of rows: one row too many
// does not compile, and one too few leaves a blank entry that would be listed as an empty code.
const std::array<SystemUnit, 27>& systemUnits() {
    static const std::array<SystemUnit, 27> units{{
        {"pza", QStringLiteral("Pieza"), "count", std::nullopt},
        {"mg", QStringLiteral("Miligramo"), "mass", 0.001},
        {"g", QStringLiteral("Gramo"), "mass", 1.0},
        {"kg", QStringLiteral("Kilogramo"), "mass", 1000.0},
        {"t", QStringLiteral("Tonelada"), "mass", 1e6},
        {"oz", QStringLiteral("Onza"), "mass", 28.349523125},
        {"lb", QStringLiteral("Libra"), "mass", 453.59237},
        {"ml", QStringLiteral("Mililitro"), "volume", 1.0},
        {"l", QStringLiteral("Litro"), "volume", 1000.0},
        {"fl_oz_us", QStringLiteral("fl oz (US)"), "volume", 29.5735295625},
        {"mm", QStringLiteral("Milímetro"), "length", 0.001},
        {"cm", QStringLiteral("Centímetro"), "length", 0.01},
        {"m", QStringLiteral("Metro"), "length", 1.0},
        {"km", QStringLiteral("Kilómetro"), "length", 1000.0},
        {"in", QStringLiteral("Pulgada"), "length", 0.0254},
        {"ft", QStringLiteral("Pie"), "length", 0.3048},
        {"yd", QStringLiteral("Yarda"), "length", 0.9144},
        {"caja", QStringLiteral("Caja"), nullptr, std::nullopt},
        {"bolsa", QStringLiteral("Bolsa"), nullptr, std::nullopt},
        {"costal", QStringLiteral("Costal"), nullptr, std::nullopt},
        {"docena", QStringLiteral("Docena"), nullptr, std::nullopt},
        {"charola", QStringLiteral("Charola"), nullptr, std::nullopt},
        {"rollo", QStringLiteral("Rollo"), nullptr, std::nullopt},
        {"paquete", QStringLiteral("Paquete"), nullptr, std::nullopt},
        {"bote", QStringLiteral("Bote"), nullptr, std::nullopt},
        {"cubeta", QStringLiteral("Cubeta"), nullptr, std::nullopt},
        {"saco", QStringLiteral("Saco"), nullptr, std::nullopt},
    }};
    return units;
}

// Compares exactly, so the code has to be normalised first: "KG" would not be found.
const SystemUnit* systemUnit(const QString& normalizedCode) {
    for (const SystemUnit& unit : systemUnits()) {
        if (normalizedCode == QLatin1String(unit.code))
            return &unit;
    }
    return nullptr;
}

// A factor of zero or less counts as not stated, which lets toBase go on to the standard factor.
bool hasPositiveFactor(const UnitFactors& factors, const QString& code) {
    const auto found = factors.constFind(code);
    return found != factors.cend() && *found > 0;
}

} // namespace

const QStringList& RecipeUnits::systemCodes() {
    static const QStringList codes = [] {
        QStringList list;
        for (const SystemUnit& unit : systemUnits())
            list.append(QLatin1String(unit.code));
        return list;
    }();
    return codes;
}

const QHash<QString, QString>& RecipeUnits::systemLabels() {
    static const QHash<QString, QString> labels = [] {
        QHash<QString, QString> map;
        for (const SystemUnit& unit : systemUnits())
            map.insert(QLatin1String(unit.code), unit.label);
        return map;
    }();
    return labels;
}

QString RecipeUnits::normalize(const QString& code) {
    static const QStringList fluidOunce{QStringLiteral("fl oz"),      QStringLiteral("fl oz (us)"),
                                        QStringLiteral("fl_oz"),      QStringLiteral("floz"),
                                        QStringLiteral("floz_us"),    QStringLiteral("oz liq"),
                                        QStringLiteral("oz liquida"), QStringLiteral("oz líquida")};
    const QString normalized = code.toLower().trimmed();
    // " FL OZ " is first reduced to "fl oz" and then becomes "fl_oz_us". Inner spaces are kept, so
    // only the spellings listed above are matched.
    return fluidOunce.contains(normalized) ? QStringLiteral("fl_oz_us") : normalized;
}

std::optional<QString> RecipeUnits::dimensionOf(const QString& code) {
    const SystemUnit* unit = systemUnit(normalize(code));
    // An unknown code and a packaging unit give the same answer, none.
    if (unit == nullptr || unit->dimension == nullptr)
        return std::nullopt;
    return QString::fromLatin1(unit->dimension);
}

std::optional<double> RecipeUnits::siFactor(const QString& code) {
    const SystemUnit* unit = systemUnit(normalize(code));
    return unit ? unit->factor : std::nullopt;
}

std::optional<double> RecipeUnits::standardFactor(const QString& base, const QString& unit) {
    const QString baseCode = normalize(base);
    const QString unitCode = normalize(unit);
    if (baseCode.isEmpty() || unitCode.isEmpty())
        return std::nullopt;
    // Comes before the dimension test so that "caja" against "caja" gives 1, although packaging
    // has no dimension.
    if (baseCode == unitCode)
        return 1.0;
    const auto baseDimension = dimensionOf(baseCode);
    const auto unitDimension = dimensionOf(unitCode);
    if (!baseDimension || !unitDimension || *baseDimension != *unitDimension || *baseDimension == u"count")
        return std::nullopt;
    const auto baseFactor = siFactor(baseCode);
    const auto unitFactor = siFactor(unitCode);
    if (!baseFactor || !unitFactor || *baseFactor == 0)
        return std::nullopt;
    // With base g and unit kg this is 1000 / 1 = 1000; with the two swapped it is 1 / 1000 =
    // 0.001.
    return *unitFactor / *baseFactor;
}

double RecipeUnits::toBase(const QString& base, const UnitFactors& factors, const QString& unit, double qty,
                           const UnitLabels& labels) {
    const QString baseCode = normalize(base);
    const QString unitCode = normalize(unit);
    if (baseCode.isEmpty() || unitCode.isEmpty())
        throw UnitConversionError(
            QStringLiteral("Indica las unidades de medida del artículo y la operación."));
    if (baseCode == unitCode)
        return qty;
    // The stated factor wins over the standard one: if an article states 950 g for a kg, 2 kg
    // become 1900 and not 2000. The lookup uses the normalised code, so a key stored as "KG" would
    // be missed.
    if (hasPositiveFactor(factors, unitCode))
        return qty * factors.value(unitCode);
    if (const auto standard = standardFactor(baseCode, unitCode))
        return qty * *standard;
    throw UnitConversionError(
        QStringLiteral("No hay conversión de %1 a %2. Configura el factor en el artículo "
                       "(por ejemplo cuántas piezas hay en una caja).")
            .arg(labels.labelOf(unitCode), labels.labelOf(baseCode)));
}

std::optional<double> RecipeUnits::tryToBase(const QString& base, const UnitFactors& factors,
                                             const QString& unit) {
    try {
        // Converting a quantity of 1 yields the factor itself. Exceptions of other types pass
        // through to the caller.
        return toBase(base, factors, unit, 1.0);
    } catch (const UnitConversionError&) {
        return std::nullopt;
    }
}

QStringList RecipeUnits::selectableCodes(const QStringList& extraCodes) {
    QStringList codes = systemCodes();
    for (const QString& extra : extraCodes) {
        const QString code = normalize(extra);
        // The test runs on the normalised code, so an extra "KG" adds nothing and a custom code
        // given twice is listed once.
        if (!code.isEmpty() && !codes.contains(code))
            codes.append(code);
    }
    return codes;
}

QStringList RecipeUnits::convertibleCodesFor(const QStringList& extraCodes, const UnitFactors& factors,
                                             const QString& base) {
    const QString baseCode = normalize(base);
    const auto baseDimension = dimensionOf(baseCode);
    // False for pieces, packaging and custom codes; with such a base only units that have a
    // positive stated factor join the list.
    const bool measurable = baseDimension && *baseDimension != u"count";
    // The base is put in first whether or not it is among the selectable codes, and the loop skips
    // it so that it does not appear twice.
    QStringList codes{baseCode};
    for (const QString& code : selectableCodes(extraCodes)) {
        if (code == baseCode)
            continue;
        // With base kg this lets in mg, g, t, oz and lb even when no factor is stated for them.
        const bool sameDimension = measurable && dimensionOf(code) == baseDimension && siFactor(code);
        if (hasPositiveFactor(factors, code) || sameDimension)
            codes.append(code);
    }
    return codes;
}

} // namespace velto
