/*
 * Exercises the checks on the fiscal data of a receptor and an issuer, and the catalogue tables
 * that the regime, use and payment form codes come from. Single-field checks return an optional
 * issue and the checks of a whole party return a list; two helpers reduce both to codes, so that a
 * data row can state its expected outcome as plain strings. The lists are compared in order, which
 * makes the sequence of issues part of what is fixed here. Wording is compared separately from
 * codes, because the texts are shown to users. Each slot ending in _data fills the rows for the
 * slot of the same name, which Qt Test then runs once per row.
 */
#include "domain/fiscal/cfdi_catalog.h"
#include "domain/fiscal/fiscal_validators.h"

#include <QSet>
#include <QTest>

using namespace velto;

namespace {

// Collects the codes in the order the validator reported them. An issue that carries an itemId or
// a field adds a second string, so a list with the right codes still fails the comparison: one zip
// issue with a field would yield two entries where the row expects one.
QStringList codesOf(const QList<FiscalIssue>& issues) {
    QStringList codes;
    for (const FiscalIssue& issue : issues) {
        codes.append(issue.code);
        // The validators never point at a catalogue item.
        if (issue.itemId || issue.field)
            codes.append(QStringLiteral("unexpected item reference"));
    }
    return codes;
}

// No issue becomes an empty string, which lets a data row write "" for input that must be
// accepted.
QString codeOf(const std::optional<FiscalIssue>& issue) {
    return issue ? issue->code : QString();
}

} // namespace

class TestCfdiValidators : public QObject {
    Q_OBJECT

private slots:
    // The two normalizers treat blanks differently: the RFC loses them wherever they stand, while
    // a name is trimmed and each inner run shrinks to one space. Both change to upper case.
    void normalizesRfcAndName() {
        QCOMPARE(FiscalValidators::normalizeRfc(QStringLiteral("  xaxx 010101\t000 ")),
                 QStringLiteral("XAXX010101000"));
        // Upper-casing has to cover letters beyond ASCII, since ñ is allowed in an RFC; an
        // ASCII-only conversion would leave ñAñO.
        QCOMPARE(FiscalValidators::normalizeRfc(QStringLiteral("ñaño 850101 ab1")),
                 QStringLiteral("ÑAÑO850101AB1"));
        QCOMPARE(FiscalValidators::normalizeName(QStringLiteral("  publico  en\tgeneral ")),
                 QStringLiteral("PUBLICO EN GENERAL"));
        QCOMPARE(FiscalValidators::normalizeName(QStringLiteral("josé   núñez")),
                 QStringLiteral("JOSÉ NÚÑEZ"));
        // U+00A0 and U+2003 count as blanks too, so pasted text collapses like typed text. The
        // accents stay, which matters later when a name is compared with the generic one.
        QCOMPARE(FiscalValidators::normalizeName(QStringLiteral("josé\u00a0\u00a0núñez\u2003lópez")),
                 QStringLiteral("JOSÉ NÚÑEZ LÓPEZ"));
    }

    // The rows follow the order of the outcomes: nothing left after normalizing, then a wrong
    // length, then a right length with a wrong pattern, then accepted values.
    void checksRfcStructure_data() {
        QTest::addColumn<QString>("rfc");
        QTest::addColumn<QString>("code");
        QTest::newRow("empty") << ""
                               << "fiscal.receptor.rfc_required";
        QTest::newRow("blank") << "   "
                               << "fiscal.receptor.rfc_required";
        // Three letters, seven digits and one letter make 11 characters, one short of the shorter
        // valid length of 12.
        QTest::newRow("eleven characters") << "ABC0101011A"
                                           << "fiscal.receptor.rfc_length";
        QTest::newRow("fourteen characters") << "ABCD010101ABCD"
                                             << "fiscal.receptor.rfc_length";
        // Twelve characters pass the length check, but four letters and six digits leave just two
        // for the ending, which needs three. Length alone therefore can't decide; the pattern must
        // hold as well.
        QTest::newRow("four letters six digits two more") << "ABCD010101AB"
                                                          << "fiscal.receptor.rfc_format";
        QTest::newRow("digit in the letters") << "AB1D010101AB1"
                                              << "fiscal.receptor.rfc_format";
        QTest::newRow("letter in the date") << "ABCD01O101AB1"
                                            << "fiscal.receptor.rfc_format";
        // The sixth digit is an Arabic-Indic one. A test such as QChar::isDigit would accept it,
        // so the pattern must be limited to 0-9.
        QTest::newRow("non-ASCII digit") << QStringLiteral("ABCD01010١AB1") << "fiscal.receptor.rfc_format";
        // The lower case a is not the cause here, as normalizing raises it; the hyphen is what
        // breaks the pattern.
        QTest::newRow("hyphen in the homoclave") << "ABC010101a-1"
                                                 << "fiscal.receptor.rfc_format";
        QTest::newRow("moral person") << "AAA010101AAA"
                                      << "";
        // The ampersand counts as a letter in the leading group, so A&A is as good as AAA.
        QTest::newRow("ampersand") << "A&A010101AA1"
                                   << "";
        QTest::newRow("natural person") << "GODE561231GR8"
                                        << "";
        // Fifteen characters as typed, thirteen once the two blanks are gone: the length is
        // measured on the normalized value.
        QTest::newRow("lower case with blanks and ñ") << "ñaño 850101 ab1"
                                                      << "";
        QTest::newRow("generic") << "XAXX010101000"
                                 << "";
    }
    void checksRfcStructure() {
        QFETCH(QString, rfc);
        QFETCH(QString, code);
        // An empty QString equals a null one, so the "" of a row matches what codeOf returns when
        // there is no issue.
        QCOMPARE(codeOf(FiscalValidators::rfcStructure(rfc)), code);
    }

    // The role goes into both the code and the message. Leaving the argument out means receptor,
    // as the length case below shows.
    void rfcIssuesNameTheRole() {
        const auto required = FiscalValidators::rfcStructure(QString(), QStringLiteral("emisor"));
        QVERIFY(required);
        QCOMPARE(required->code, QStringLiteral("fiscal.emisor.rfc_required"));
        QCOMPARE(required->message, QStringLiteral("RFC del emisor es obligatorio"));
        const auto length = FiscalValidators::rfcStructure(QStringLiteral("ABC"));
        QCOMPARE(length->message,
                 QStringLiteral("RFC del receptor debe tener 12 (moral) o 13 (física) caracteres"));
        const auto format =
            FiscalValidators::rfcStructure(QStringLiteral("ABCD010101AB"), QStringLiteral("emisor"));
        QCOMPARE(format->message, QStringLiteral("RFC del emisor tiene formato inválido"));
    }

    // A postal code is trimmed at its ends and must then be exactly five ASCII digits.
    void checksZip_data() {
        QTest::addColumn<QString>("zip");
        QTest::addColumn<bool>("valid");
        QTest::newRow("five digits") << "06600" << true;
        QTest::newRow("blanks around") << "  22000 " << true;
        QTest::newRow("four digits") << "2200" << false;
        QTest::newRow("six digits") << "220001" << false;
        QTest::newRow("letter") << "2200A" << false;
        // Unlike in an RFC, an inner blank is not removed, so this stays six characters long and
        // fails.
        QTest::newRow("inner blank") << "22 000" << false;
        QTest::newRow("non-ASCII digits") << QStringLiteral("٢٢٠٠٠") << false;
        QTest::newRow("empty") << "" << false;
    }
    void checksZip() {
        QFETCH(QString, zip);
        QFETCH(bool, valid);
        // The second argument is the label that opens the message. The code stays the same
        // whatever the label, so callers that need to tell two postal codes apart have to look at
        // the text.
        const auto issue = FiscalValidators::zip(zip, QStringLiteral("CP fiscal del receptor"));
        QCOMPARE(!issue.has_value(), valid);
        if (issue) {
            QCOMPARE(issue->code, QStringLiteral("fiscal.zip_invalid"));
            QCOMPARE(issue->message, QStringLiteral("CP fiscal del receptor debe ser exactamente 5 dígitos"));
        }
    }

    // Each row tests one regime and one use side by side; the two results are independent, as the
    // lower case row shows with a valid regime next to a refused use.
    void checksRegimeAndUseAgainstTheCatalogues_data() {
        QTest::addColumn<QString>("regime");
        QTest::addColumn<bool>("regimeValid");
        QTest::addColumn<QString>("use");
        QTest::addColumn<bool>("useValid");
        QTest::newRow("first entries") << "601" << true << "G01" << true;
        QTest::newRow("last entries") << "630" << true << "CN01" << true;
        QTest::newRow("trimmed") << " 626 " << true << " S01\t" << true;
        // Codes are looked up, not compared with a range: 602 lies between the accepted 601 and
        // 630 and is still refused.
        QTest::newRow("gaps in the numbering") << "602" << false << "I09" << false;
        // The lookup trims but does not change case, so g03 fails although G03 is in the table.
        QTest::newRow("lower case use") << "616" << true << "g03" << false;
        QTest::newRow("empty") << "" << false << "" << false;
        QTest::newRow("crossed tables") << "G03" << false << "612" << false;
    }
    void checksRegimeAndUseAgainstTheCatalogues() {
        QFETCH(QString, regime);
        QFETCH(bool, regimeValid);
        QFETCH(QString, use);
        QFETCH(bool, useValid);
        QCOMPARE(codeOf(FiscalValidators::regime(regime)),
                 regimeValid ? QString() : QStringLiteral("fiscal.regime_invalid"));
        QCOMPARE(codeOf(FiscalValidators::use(use)),
                 useValid ? QString() : QStringLiteral("fiscal.use_invalid"));
    }

    // The expected codes come in the order name, postal code, regime, use. The RFC is judged
    // first, because it decides whether the generic rules or the catalogue rules apply to the
    // rest.
    void checksReceptor_data() {
        QTest::addColumn<QString>("use");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("regime");
        QTest::addColumn<QString>("rfc");
        QTest::addColumn<QString>("zip");
        QTest::addColumn<QStringList>("codes");
        // The other four fields are empty and would each raise an issue; the single expected code
        // proves that a malformed RFC ends the checks early.
        QTest::newRow("bad RFC stops every other check") << ""
                                                         << ""
                                                         << ""
                                                         << "ABC0101011A"
                                                         << "" << QStringList{"fiscal.receptor.rfc_length"};
        // Normalizing keeps the accent, so PÚBLICO never becomes PUBLICO and the exact comparison
        // fails.
        QTest::newRow("generic with accented name") << "S01" << QStringLiteral("PÚBLICO EN GENERAL") << "616"
                                                    << "XAXX010101000"
                                                    << "22000" << QStringList{"fiscal.receptor.generic_name"};
        // Every field but the postal code needs normalizing or trimming before it matches, so the
        // generic rules must compare cleaned values and not the raw input.
        QTest::newRow("generic typed loosely") << " S01 "
                                               << "publico  en general"
                                               << "616 "
                                               << " xaxx010101000"
                                               << "22000" << QStringList{};
        QTest::newRow("generic with no-break and ideographic spaces")
            << "S01" << QStringLiteral("PUBLICO\u00a0EN\u3000GENERAL") << "616"
            << QStringLiteral("XAXX\u00a0010101\u2009000") << "22000" << QStringList{};
        // 601 and G03 are both in the catalogues, yet the generic RFC accepts nothing but 616 and
        // S01.
        QTest::newRow("generic with catalogue regime and use")
            << "G03"
            << "PUBLICO EN GENERAL"
            << "601"
            << "XAXX010101000"
            << "22000" << QStringList{"fiscal.receptor.generic_regime", "fiscal.receptor.generic_use"};
        // The generic rules replace the catalogue checks instead of adding to them: 999 gives
        // generic_regime and no regime_invalid. An empty name likewise gives generic_name, not
        // name_required.
        QTest::newRow("generic with everything wrong")
            << "X"
            << ""
            << "999"
            << "XAXX010101000"
            << "1"
            << QStringList{"fiscal.receptor.generic_name", "fiscal.zip_invalid",
                           "fiscal.receptor.generic_regime", "fiscal.receptor.generic_use"};
        // A named receptor may have lower case and accents in the name; no spelling is imposed on
        // it as it is with the generic RFC.
        QTest::newRow("named receptor valid") << "G03"
                                              << "Emilia Gómez"
                                              << "612"
                                              << "GODE561231GR8"
                                              << "06600" << QStringList{};
        QTest::newRow("named receptor without data")
            << ""
            << "  "
            << ""
            << "GODE561231GR8"
            << ""
            << QStringList{"fiscal.receptor.name_required", "fiscal.zip_invalid", "fiscal.regime_invalid",
                           "fiscal.use_invalid"};
        QTest::newRow("named receptor with unknown regime")
            << "S01"
            << "ACME"
            << "000"
            << "AAA010101AAA"
            << "06600" << QStringList{"fiscal.regime_invalid"};
    }
    void checksReceptor() {
        QFETCH(QString, use);
        QFETCH(QString, name);
        QFETCH(QString, regime);
        QFETCH(QString, rfc);
        QFETCH(QString, zip);
        QFETCH(QStringList, codes);
        // The parameters run use, name, regime, rfc, zip, which is not the order of the issues.
        // They are all strings, so a swapped pair would still compile.
        QCOMPARE(codesOf(FiscalValidators::receptor(use, name, regime, rfc, zip)), codes);
    }

    void receptorMessagesAreTheUsersTexts() {
        const auto generic =
            FiscalValidators::receptor(QStringLiteral("G03"), QStringLiteral("Juan"), QStringLiteral("601"),
                                       QStringLiteral("XAXX010101000"), QStringLiteral("123"));
        // QCOMPARE leaves the slot when it fails, so the indexed reads below are reached only with
        // four issues present.
        QCOMPARE(generic.size(), 4);
        QCOMPARE(generic[0].message,
                 QStringLiteral("RFC genérico exige nombre fiscal exacto: PUBLICO EN GENERAL"));
        QCOMPARE(generic[1].message, QStringLiteral("CP fiscal del receptor debe ser exactamente 5 dígitos"));
        QCOMPARE(generic[2].message, QStringLiteral("RFC genérico exige régimen 616"));
        QCOMPARE(generic[3].message, QStringLiteral("RFC genérico sólo admite UsoCFDI S01"));
        // The valid postal code drops its issue from the list, which moves the regime to index 1
        // and the use to index 2.
        const auto named =
            FiscalValidators::receptor(QStringLiteral("Z99"), QString(), QStringLiteral("1"),
                                       QStringLiteral("AAA010101AAA"), QStringLiteral("06600"));
        QCOMPARE(named.size(), 3);
        QCOMPARE(named[0].message, QStringLiteral("Nombre fiscal exacto del receptor es obligatorio"));
        QCOMPARE(named[1].message, QStringLiteral("Régimen fiscal no está en el catálogo CFDI 4.0"));
        QCOMPARE(named[2].message, QStringLiteral("UsoCFDI no está en el catálogo CFDI 4.0"));
    }

    void checksIssuer_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("regime");
        QTest::addColumn<QString>("rfc");
        QTest::addColumn<QString>("series");
        QTest::addColumn<QString>("zip");
        QTest::addColumn<QStringList>("codes");
        // Here an absent RFC does not end the checks, in contrast to the receptor, so one pass
        // reports all five problems. The RFC code carries the role emisor while the name and
        // series codes say issuer.
        QTest::newRow("everything empty")
            << ""
            << ""
            << ""
            << ""
            << ""
            << QStringList{"fiscal.emisor.rfc_required", "fiscal.issuer.name_required", "fiscal.zip_invalid",
                           "fiscal.regime_invalid", "fiscal.issuer.series_required"};
        QTest::newRow("complete") << "Abarrotes La Esquina"
                                  << "626"
                                  << "AAA010101AAA"
                                  << "A"
                                  << "06600" << QStringList{};
        // A malformed RFC and a series of blanks are reported together: the series is trimmed
        // before it is tested for being empty.
        QTest::newRow("blank series and bad RFC format")
            << "Abarrotes"
            << "601"
            << "ABCD010101AB"
            << "  "
            << "06600" << QStringList{"fiscal.emisor.rfc_format", "fiscal.issuer.series_required"};
        // Regime 601 and an ordinary name would raise two generic issues on a receptor; for an
        // issuer the same RFC gets no special treatment.
        QTest::newRow("generic RFC is only checked for structure") << "Abarrotes"
                                                                   << "601"
                                                                   << "XAXX010101000"
                                                                   << "F"
                                                                   << "06600" << QStringList{};
    }
    void checksIssuer() {
        QFETCH(QString, name);
        QFETCH(QString, regime);
        QFETCH(QString, rfc);
        QFETCH(QString, series);
        QFETCH(QString, zip);
        QFETCH(QStringList, codes);
        QCOMPARE(codesOf(FiscalValidators::issuer(name, regime, rfc, series, zip)), codes);
    }

    // The order is RFC, name, postal code, regime, series. Index 2 shows the shared postal code
    // check with the issuer's own label in front.
    void issuerMessagesAreTheUsersTexts() {
        const auto issues = FiscalValidators::issuer(QString(), QString(), QString(), QString(), QString());
        QCOMPARE(issues.size(), 5);
        QCOMPARE(issues[1].message, QStringLiteral("Nombre o razón social del emisor es obligatorio"));
        QCOMPARE(issues[2].message, QStringLiteral("CP de expedición debe ser exactamente 5 dígitos"));
        QCOMPARE(issues[4].message, QStringLiteral("Serie fiscal es obligatoria"));
    }

    // A known code gives a label that starts with the code itself, and an unknown one comes back
    // unchanged, so a stored value can still be displayed.
    void labelsExactCodes_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::newRow("regime") << "regime"
                                << "612"
                                << "612 Persona fisica actividad empresarial";
        QTest::newRow("accented regime") << "regime"
                                         << "610"
                                         << "610 Residentes en el Extranjero sin EP en México";
        QTest::newRow("unknown regime") << "regime"
                                        << "999"
                                        << "999";
        QTest::newRow("use") << "use"
                             << "CN01"
                             << "CN01 Nómina";
        // The label lookup is exact and does not trim, unlike the validators: " G03" is not found
        // and returns with its leading blank.
        QTest::newRow("use not trimmed") << "use"
                                         << " G03"
                                         << " G03";
        QTest::newRow("payment form") << "paymentForm"
                                      << "28"
                                      << "28 Tarjeta de débito";
        QTest::newRow("payment form to define") << "paymentForm"
                                                << "99"
                                                << "99 Por definir";
        QTest::newRow("payment form gap") << "paymentForm"
                                          << "07"
                                          << "07";
    }
    void labelsExactCodes() {
        QFETCH(QString, table);
        QFETCH(QString, code);
        QFETCH(QString, label);
        // Any table name other than regime and use falls through to the payment forms, so a new
        // table needs its own branch here.
        const QString shown = table == QLatin1String("regime") ? CfdiCatalog::regimeLabel(code)
                              : table == QLatin1String("use")  ? CfdiCatalog::useLabel(code)
                                                               : CfdiCatalog::paymentFormLabel(code);
        QCOMPARE(shown, label);
    }

    // Looping over a braced list needs the three functions to return the same type. A duplicated
    // code would collapse in the set and leave it smaller than its table.
    void cataloguesHaveUniqueCodes() {
        for (const auto table : {CfdiCatalog::regimes(), CfdiCatalog::uses(), CfdiCatalog::paymentForms()}) {
            QSet<QString> codes;
            for (const CfdiCatalogEntry& entry : table) {
                // Labels are decoded as UTF-8 because they contain accents, whereas the codes are
                // read as Latin-1.
                QVERIFY(!QString::fromUtf8(entry.label).isEmpty());
                codes.insert(QString::fromLatin1(entry.code));
            }
            QCOMPARE(qsizetype(codes.size()), qsizetype(table.size()));
        }
    }
};

VELTO_TEST(TestCfdiValidators)
#include "tst_cfdi_validators.moc"
