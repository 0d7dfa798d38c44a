/*
 * Pins down how unit codes are normalised, converted and labelled, and how a business's own units
 * are read from and written to maps. Conversions compare normalised codes, so case, padding and
 * the spelling of the fluid ounce do not matter. A conversion to the base unit takes a factor of 1
 * for equal codes, else the factor stated for the article, else a standard one within the same
 * dimension, and fails when none applies. The default unit records are checked against the system
 * code list, so codes, labels and dimensions must stay in step.
 */
#include "domain/models/catalog/business_unit.h"
#include "domain/units/recipe_units.h"

#include <QTest>

using namespace velto;

class TestRecipeUnits : public QObject {
    Q_OBJECT

private slots:
    void normalizesCodes_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fluid ounce mixed case padded") << "  Fl Oz "
                                                       << "fl_oz_us";
        // Case folding has to reach the accented Í as well, or the alias would not match.
        QTest::newRow("fluid ounce spelled in upper case") << "OZ LÍQUIDA"
                                                           << "fl_oz_us";
        QTest::newRow("fluid ounce label as code") << "fl oz (US)"
                                                   << "fl_oz_us";
        QTest::newRow("fluid ounce underscored") << "floz_us"
                                                 << "fl_oz_us";
        // A bare oz is the unit of mass; only the fluid ounce spellings become fl_oz_us.
        QTest::newRow("mass ounce stays") << "oz"
                                          << "oz";
        QTest::newRow("lower case and trimmed") << " KG\t"
                                                << "kg";
        QTest::newRow("spelled out name is no alias") << "Kilogramo"
                                                      << "kilogramo";
    }
    void normalizesCodes() {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QCOMPARE(RecipeUnits::normalize(code), expected);
    }

    void convertsToBase_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<UnitFactors>("factors");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("qty");
        QTest::addColumn<double>("expected");
        QTest::newRow("grams to kilograms") << "kg" << UnitFactors{} << "g" << 500.0 << 0.5;
        QTest::newRow("pound to grams") << "g" << UnitFactors{} << "lb" << 1.0 << 453.59237;
        // A factor says how many base units one unit holds, here 12 pieces to a box, so 2 boxes
        // give 2 × 12 = 24.
        QTest::newRow("stated box") << "pza" << UnitFactors{{"caja", 12}} << "caja" << 2.0 << 24.0;
        // The article's factor comes first: 1 kg gives 950 g here, not the standard 1000.
        QTest::newRow("stated factor wins over standard")
            << "g" << UnitFactors{{"kg", 950}} << "kg" << 1.0 << 950.0;
        // Zero counts as no stated factor, so the standard one applies: 2 × 1000 = 2000.
        QTest::newRow("zero stated factor falls to standard")
            << "g" << UnitFactors{{"kg", 0}} << "KG" << 2.0 << 2000.0;
        QTest::newRow("fluid ounces to millilitres")
            << "ml" << UnitFactors{} << "fl oz" << 2.0 << 59.147059125;
        QTest::newRow("inches to metres") << "m" << UnitFactors{} << "in" << 10.0 << 0.254;
        // Equal codes are settled before any factor is used, so 5 pieces stay 5 and do not become
        // 5 × 3 = 15.
        QTest::newRow("same unit ignores its factor")
            << "pza" << UnitFactors{{"pza", 3}} << " PZA" << 5.0 << 5.0;
        QTest::newRow("custom unit with factor")
            << "kg" << UnitFactors{{"bulto", 25}} << "Bulto" << 3.0 << 75.0;
        QTest::newRow("zero quantity") << "kg" << UnitFactors{} << "g" << 0.0 << 0.0;
    }
    void convertsToBase() {
        QFETCH(QString, base);
        QFETCH(UnitFactors, factors);
        QFETCH(QString, unit);
        QFETCH(double, qty);
        QFETCH(double, expected);
        // QCOMPARE allows a tiny relative error for plain doubles, but the optionals compared next
        // use ==, so tryToBase must give exactly what toBase gives for a quantity of 1.
        QCOMPARE(RecipeUnits::toBase(base, factors, unit, qty), expected);
        QCOMPARE(RecipeUnits::tryToBase(base, factors, unit),
                 std::optional(RecipeUnits::toBase(base, factors, unit, 1)));
    }

    void refusesConversion_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<UnitFactors>("factors");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("qty");
        QTest::addColumn<QString>("message");
        const QString missingUnits =
            QStringLiteral("Indica las unidades de medida del artículo y la operación.");
        const auto noConversion = [](const char* unit, const char* base) {
            return QStringLiteral(
                       "No hay conversión de %1 a %2. Configura el factor en el artículo (por ejemplo "
                       "cuántas piezas hay en una caja).")
                .arg(QString::fromUtf8(unit), QString::fromUtf8(base));
        };
        QTest::newRow("box without factor")
            << "pza" << UnitFactors{} << "caja" << 2.0 << noConversion("Caja", "Pieza");
        QTest::newRow("dozen has no built-in factor")
            << "pza" << UnitFactors{} << "docena" << 1.0 << noConversion("Docena", "Pieza");
        // With no standard factor between box and piece to fall back on, a zero factor ends in the
        // same error as none at all.
        QTest::newRow("zero factor is no factor")
            << "pza" << UnitFactors{{"caja", 0}} << "caja" << 1.0 << noConversion("Caja", "Pieza");
        QTest::newRow("mass against volume")
            << "kg" << UnitFactors{} << "ml" << 1.0 << noConversion("Mililitro", "Kilogramo");
        QTest::newRow("count against mass")
            << "pza" << UnitFactors{} << "g" << 1.0 << noConversion("Gramo", "Pieza");
        // A code with no label is shown in its normalised form, trimmed and lower-cased.
        QTest::newRow("custom code shown as code")
            << "pza" << UnitFactors{} << " Bulto " << 1.0 << noConversion("bulto", "Pieza");
        // Missing units are refused whatever the quantity: zero grams to kg gives 0, but zero
        // grams with no base still throws.
        QTest::newRow("empty base even for zero") << "" << UnitFactors{} << "g" << 0.0 << missingUnits;
        QTest::newRow("blank unit") << "kg" << UnitFactors{} << "   " << 0.0 << missingUnits;
    }
    void refusesConversion() {
        QFETCH(QString, base);
        QFETCH(UnitFactors, factors);
        QFETCH(QString, unit);
        QFETCH(double, qty);
        QFETCH(QString, message);
        try {
            RecipeUnits::toBase(base, factors, unit, qty);
            // Reached only when toBase returns a value, which must fail the row instead of
            // skipping the message check.
            QFAIL("expected a conversion error");
        } catch (const UnitConversionError& error) {
            QCOMPARE(error.message(), message);
        }
        // The same inputs make tryToBase return an empty optional instead of throwing, blank codes
        // included.
        QCOMPARE(RecipeUnits::tryToBase(base, factors, unit), std::nullopt);
    }

    void conversionErrorNamesUnitsByTheGivenLabels() {
        // The given labels only fill in for custom codes: bulto shows as Bulto 25 kg, while pza
        // keeps the system label Pieza and not Unidad.
        const UnitLabels labels({{"bulto", "Bulto 25 kg"}, {"pza", "Unidad"}});
        try {
            RecipeUnits::toBase("pza", {}, " BULTO", 1, labels);
            QFAIL("expected a conversion error");
        } catch (const UnitConversionError& error) {
            QCOMPARE(error.message(), QStringLiteral("No hay conversión de Bulto 25 kg a Pieza. Configura el "
                                                     "factor en el artículo (por ejemplo cuántas piezas hay "
                                                     "en una caja)."));
        }
    }

    // Code that catches StateError must catch failed conversions too, so the thrown type has to
    // stay a StateError.
    void conversionErrorIsAStateError() {
        QVERIFY_THROWS_EXCEPTION(StateError, RecipeUnits::toBase("pza", {}, "caja", 1));
    }

    void standardFactors_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<std::optional<double>>("expected");
        // The result is how many base units one unit makes: one gram is 0.001 kg, and swapping
        // base and unit gives 1000.
        QTest::newRow("kg per gram") << "kg"
                                     << "g" << std::optional(0.001);
        QTest::newRow("grams per kg") << "g"
                                      << "kg" << std::optional(1000.0);
        QTest::newRow("litres per ml") << "l"
                                       << "ml" << std::optional(0.001);
        // Equal codes give 1 even for a custom unit that has no dimension.
        QTest::newRow("same custom code") << "bulto"
                                          << " BULTO" << std::optional(1.0);
        QTest::newRow("count has no standard") << "pza"
                                               << "caja" << std::optional<double>();
        QTest::newRow("different dimensions") << "kg"
                                              << "ml" << std::optional<double>();
        QTest::newRow("empty code") << ""
                                    << "g" << std::optional<double>();
    }
    void standardFactors() {
        QFETCH(QString, base);
        QFETCH(QString, unit);
        QFETCH(std::optional<double>, expected);
        QCOMPARE(RecipeUnits::standardFactor(base, unit), expected);
    }

    void labelsAndDimensions() {
        const UnitLabels system;
        QCOMPARE(system.labelOf("Caja"), QStringLiteral("Caja"));
        QCOMPARE(system.labelOf(" FL OZ "), QStringLiteral("fl oz (US)"));
        // An unknown code comes back exactly as typed, capitals included, unlike in the conversion
        // error, which shows the normalised bulto.
        QCOMPARE(system.labelOf("Bulto"), QStringLiteral("Bulto"));
        QCOMPARE(system.labelOf("bulto"), QStringLiteral("bulto"));
        const UnitLabels business({{"bulto", "Bulto 25 kg"}, {"kg", "Kilo"}});
        QCOMPARE(business.labelOf(" BULTO"), QStringLiteral("Bulto 25 kg"));
        // The system label wins over the business's own Kilo.
        QCOMPARE(business.labelOf("kg"), QStringLiteral("Kilogramo"));
        QCOMPARE(business.labelOf("tarro"), QStringLiteral("tarro"));

        QCOMPARE(RecipeUnits::dimensionOf(" LB"), std::optional<QString>("mass"));
        QCOMPARE(RecipeUnits::dimensionOf("floz"), std::optional<QString>("volume"));
        QCOMPARE(RecipeUnits::dimensionOf("yd"), std::optional<QString>("length"));
        QCOMPARE(RecipeUnits::dimensionOf("pza"), std::optional<QString>("count"));
        QCOMPARE(RecipeUnits::dimensionOf("docena"), std::nullopt);
        QCOMPARE(RecipeUnits::dimensionOf("bulto"), std::nullopt);
    }

    void selectableCodesKeepSystemOrder() {
        // Extras are normalised, then empty and duplicate codes drop out: KG and caja are system
        // codes already, and bulto and Bulto are one, so 27 + 1 codes remain.
        const QStringList codes = RecipeUnits::selectableCodes({" KG", "bulto", "", "Bulto", "caja"});
        QCOMPARE(codes.mid(0, 27), RecipeUnits::systemCodes());
        QCOMPARE(codes.mid(27), QStringList{"bulto"});
        QCOMPARE(RecipeUnits::systemCodes().size(), 27);
        QCOMPARE(RecipeUnits::systemCodes().first(), QStringLiteral("pza"));
        QCOMPARE(RecipeUnits::systemCodes().last(), QStringLiteral("saco"));
    }

    void convertibleCodes_data() {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<UnitFactors>("factors");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("mass base") << QStringList{} << UnitFactors{} << "g"
                                   << QStringList{"g", "mg", "kg", "t", "oz", "lb"};
        // A count base has no standard conversions here, so apart from pza itself only caja, with
        // its factor of 12, is offered.
        QTest::newRow("count base offers stated only")
            << QStringList{} << UnitFactors{{"caja", 12}} << "pza" << QStringList{"pza", "caja"};
        QTest::newRow("unstated extra code left out")
            << QStringList{"bulto"} << UnitFactors{} << " L " << QStringList{"l", "ml", "fl_oz_us"};
        // A zero factor leaves saco out, while bulto with 25 comes in after the system codes.
        QTest::newRow("stated extra code kept")
            << QStringList{"bulto"} << UnitFactors{{"bulto", 25}, {"saco", 0}} << "l"
            << QStringList{"l", "ml", "fl_oz_us", "bulto"};
        // The base leads the list even though pza is the first system code, and a factor below 1
        // counts as stated.
        QTest::newRow("packaging base")
            << QStringList{} << UnitFactors{{"pza", 0.5}} << "caja" << QStringList{"caja", "pza"};
    }
    void convertibleCodes() {
        QFETCH(QStringList, extra);
        QFETCH(UnitFactors, factors);
        QFETCH(QString, base);
        QFETCH(QStringList, expected);
        QCOMPARE(RecipeUnits::convertibleCodesFor(extra, factors, base), expected);
    }

    void readsBusinessUnits_data() {
        QTest::addColumn<Map>("map");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::addColumn<std::optional<QString>>("dimension");
        QTest::addColumn<bool>("system");
        QTest::addColumn<bool>("active");
        // The blank label falls back to the code as it was stored, spaces and capitals included,
        // although the code field itself is normalised to kg.
        QTest::newRow("blank label shows stored code")
            << Map{{"id", "unit_kg"}, {"code", "  KG "}, {"label", "  "}} << "kg"
            << "  KG " << std::optional<QString>() << false << true;
        QTest::newRow("trimmed label and flags")
            << Map{{"id", "u"},      {"code", "bulto"}, {"label", " Bulto grande "}, {"dimension", "custom"},
                   {"system", true}, {"active", false}}
            << "bulto"
            << "Bulto grande" << std::optional<QString>("custom") << true << false;
        // Text such as "true" or "no" is not read as a flag; the defaults apply, false for system
        // and true for active.
        QTest::newRow("flags only for booleans")
            << Map{{"id", "u"}, {"code", "kg"}, {"system", "true"}, {"active", "no"}} << "kg"
            << "kg" << std::optional<QString>() << false << true;
        // A null code is read as empty text rather than refused, and the label follows it.
        QTest::newRow("null code") << Map{{"id", "u"}, {"code", nullptr}} << ""
                                   << "" << std::optional<QString>() << false << true;
    }
    void readsBusinessUnits() {
        QFETCH(Map, map);
        QFETCH(QString, code);
        QFETCH(QString, label);
        QFETCH(std::optional<QString>, dimension);
        QFETCH(bool, system);
        QFETCH(bool, active);
        const BusinessUnit unit = BusinessUnit::fromMap(map);
        QCOMPARE(unit.code, code);
        QCOMPARE(unit.label, label);
        QCOMPARE(unit.dimension, dimension);
        QCOMPARE(unit.system, system);
        QCOMPARE(unit.active, active);
    }

    void refusesBadBusinessUnits_data() {
        QTest::addColumn<Map>("map");
        QTest::newRow("missing id") << Map{{"code", "kg"}};
        QTest::newRow("numeric id") << Map{{"id", 5}};
        // Text fields of the wrong type are refused, unlike the flags, which fall back to their
        // defaults.
        QTest::newRow("numeric code") << Map{{"id", "u"}, {"code", 3}};
        QTest::newRow("boolean label") << Map{{"id", "u"}, {"label", true}};
        QTest::newRow("numeric dimension") << Map{{"id", "u"}, {"dimension", 1}};
    }
    void refusesBadBusinessUnits() {
        QFETCH(Map, map);
        QVERIFY_THROWS_EXCEPTION(TypeError, BusinessUnit::fromMap(map));
    }

    void writesBusinessUnit() {
        BusinessUnit unit;
        unit.id = "unit_caja";
        unit.code = "caja";
        unit.label = "Caja";
        // The fields not set above show the defaults, and a missing dimension is written as an
        // explicit null rather than left out of the map.
        const Map expected{{"id", "unit_caja"},    {"code", "caja"},  {"label", "Caja"},
                           {"dimension", nullptr}, {"system", false}, {"active", true}};
        QCOMPARE(unit.toMap(), expected);
    }

    void systemDefaults() {
        const std::vector<BusinessUnit> units = BusinessUnit::systemDefaults();
        QCOMPARE(qsizetype(units.size()), RecipeUnits::systemCodes().size());
        for (size_t i = 0; i < units.size(); ++i) {
            const BusinessUnit& unit = units[i];
            QCOMPARE(unit.code, RecipeUnits::systemCodes().at(qsizetype(i)));
            QCOMPARE(unit.id, "unit_" + unit.code);
            QCOMPARE(unit.label, UnitLabels().labelOf(unit.code));
            QCOMPARE(unit.dimension, RecipeUnits::dimensionOf(unit.code));
            QVERIFY(unit.system && unit.active);
            // Reading back and writing again must lose nothing, including the empty dimension of
            // units such as saco.
            QCOMPARE(BusinessUnit::fromMap(unit.toMap()).toMap(), unit.toMap());
        }
        // Fixed positions guard the order itself, which the loop cannot do, since it compares two
        // lists that could shift together.
        QCOMPARE(units.front().label, QStringLiteral("Pieza"));
        QCOMPARE(units[9].dimension, std::optional<QString>("volume"));
        QCOMPARE(units.back().dimension, std::nullopt);
    }
};

VELTO_TEST(TestRecipeUnits)
#include "tst_recipe_units.moc"
