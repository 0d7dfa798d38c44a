/*
 * Checks the lookup tables between enum values and their stored names, the guess of a business
 * kind from a SKU, and which kinds work with appointments. Parsing a kind is exact and gives an
 * empty optional on failure, whereas the SKU guess ignores letter case and answers retail when
 * nothing matches. Several cases use the enum's numeric values as list positions, so the
 * declaration order of those enums is part of what is tested.
 */
#include "domain/enums/brain_enums.h"
#include "domain/enums/business_kind.h"
#include "support/domain_metatypes.h"

#include <QTest>

using namespace velto;

class TestBusinessKind : public QObject {
    Q_OBJECT

private slots:
    void parsesExactNames_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<BusinessKind>>("expected");
        // Takes the valid rows from the table itself, so an added kind is covered at once. The
        // spellings are fixed elsewhere, by the literals in namesInDeclarationOrder.
        for (const auto& entry : businessKindNames.values())
            QTest::newRow(entry.name)
                << QString::fromLatin1(entry.name) << std::optional<BusinessKind>(entry.value);
        // From here on the input must be refused: neither letter case nor blanks at either end are
        // forgiven, and an empty optional is expected.
        QTest::newRow("other case") << "Retail" << std::optional<BusinessKind>();
        QTest::newRow("leading blank") << " salon" << std::optional<BusinessKind>();
        QTest::newRow("trailing blank") << "cafe " << std::optional<BusinessKind>();
        QTest::newRow("empty") << "" << std::optional<BusinessKind>();
        QTest::newRow("unknown") << "bakery" << std::optional<BusinessKind>();
    }
    void parsesExactNames() {
        QFETCH(QString, text);
        QFETCH(std::optional<BusinessKind>, expected);
        QCOMPARE(parseBusinessKind(text), expected);
    }

    void namesInDeclarationOrder() {
        const QStringList names{"retail", "pharmacy", "boutique", "restaurant",
                                "cafe",   "salon",    "clinic",   "workshop"};
        // Checked first so that indexing the table in the loop stays in range, and so that a kind
        // added to the table alone fails here.
        QCOMPARE(qsizetype(businessKindNames.values().size()), names.size());
        for (int i = 0; i < names.size(); ++i) {
            // Position and enum value must agree: entry 3 has to be the kind with value 3,
            // restaurant.
            QCOMPARE(int(businessKindNames.values()[size_t(i)].value), i);
            QCOMPARE(businessKindNames.name(BusinessKind(i)), names.at(i));
        }
    }

    void infersKindFromSku_data() {
        QTest::addColumn<QString>("sku");
        QTest::addColumn<BusinessKind>("expected");
        QTest::newRow("lower case salon") << "corte" << BusinessKind::salon;
        QTest::newRow("salon") << "JABON" << BusinessKind::salon;
        QTest::newRow("clinic") << "Limpieza" << BusinessKind::clinic;
        QTest::newRow("restaurant") << "tacos" << BusinessKind::restaurant;
        QTest::newRow("cafe") << "CAFERES" << BusinessKind::cafe;
        QTest::newRow("boutique") << "jeans" << BusinessKind::boutique;
        QTest::newRow("workshop") << "BALATA" << BusinessKind::workshop;
        QTest::newRow("pharmacy") << "gasa" << BusinessKind::pharmacy;
        // The whole SKU has to match: "corte" gives salon, but "CORTE-01" falls through to retail.
        // A retail answer thus does not tell whether the SKU was recognised.
        QTest::newRow("no whole match") << "CORTE-01" << BusinessKind::retail;
        QTest::newRow("not trimmed") << " CAFE" << BusinessKind::retail;
        QTest::newRow("unknown") << "PACK-12" << BusinessKind::retail;
        QTest::newRow("empty") << "" << BusinessKind::retail;
    }
    void infersKindFromSku() {
        QFETCH(QString, sku);
        QFETCH(BusinessKind, expected);
        QCOMPARE(inferItemGiro(sku), expected);
    }

    // Lists the eight kinds by hand, so a new kind needs a row of its own here.
    void appointments_data() {
        QTest::addColumn<BusinessKind>("kind");
        QTest::addColumn<bool>("expected");
        QTest::newRow("retail") << BusinessKind::retail << false;
        QTest::newRow("pharmacy") << BusinessKind::pharmacy << false;
        QTest::newRow("boutique") << BusinessKind::boutique << false;
        QTest::newRow("restaurant") << BusinessKind::restaurant << true;
        QTest::newRow("cafe") << BusinessKind::cafe << true;
        QTest::newRow("salon") << BusinessKind::salon << true;
        QTest::newRow("clinic") << BusinessKind::clinic << true;
        QTest::newRow("workshop") << BusinessKind::workshop << true;
    }
    void appointments() {
        QFETCH(BusinessKind, kind);
        QFETCH(bool, expected);
        QCOMPARE(usesAppointments(kind), expected);
    }

    void assistantEnumNames() {
        QCOMPARE(brainResponseSourceNames.name(BrainResponseSource::cloud), QStringLiteral("cloud"));
        QCOMPARE(brainResponseSourceNames.find(u"local"), BrainResponseSource::local);
        // The order follows the enum, since the index is cast to ProposalSyncStatus: 0 is
        // pendingSync and 3 is localOnly.
        const QStringList statuses{"pendingSync", "synced", "conflict", "localOnly"};
        for (int i = 0; i < statuses.size(); ++i)
            QCOMPARE(proposalSyncStatusNames.find(statuses.at(i)), ProposalSyncStatus(i));
    }
};

VELTO_TEST(TestBusinessKind)
#include "tst_business_kind.moc"
