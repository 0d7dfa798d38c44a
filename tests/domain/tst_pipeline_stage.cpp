/*
 * Pins down the built-in list of OpportunityStageDefinition, its copies and its conversion to and
 * from Map. Reading is deliberately uneven: an unusable status or active value falls back to a
 * default, while a bad id or a missing name throws quarnel::Error. Changing a stage id or
 * enumerator name affects stored maps, because the status is written as text.
 */
#include "domain/models/customers/pipeline_stage.h"
#include "support/value_metatypes.h"

#include <QTest>

using namespace velto;
using quarnel::Map;
using quarnel::Value;

class TestPipelineStage : public QObject {
    Q_OBJECT

private slots:
    void defaultsAreTheSixBuiltInStages() {
        const std::vector<OpportunityStageDefinition> stages = OpportunityStageDefinition::defaults();
        const QStringList names{"Por contactar",   "Ya hablamos", "Propuesta enviada",
                                "Está decidiendo", "Compró",      "Por ahora no"};
        // Comes before the loop because a failed QCOMPARE leaves the slot, which keeps names.at()
        // below within range.
        QCOMPARE(qsizetype(stages.size()), names.size());
        for (size_t i = 0; i < stages.size(); ++i) {
            // The index is cast to the enum, so defaults() must list the stages in enumerator
            // order, starting at 0.
            const OpportunityStage stage = OpportunityStage(i);
            QCOMPARE(stages[i].id, opportunityStageNames.name(stage));
            QCOMPARE(stages[i].status, stage);
            QCOMPARE(stages[i].name, names.at(qsizetype(i)));
            QVERIFY(stages[i].active);
            QVERIFY(stages[i].isDefault());
        }
        // The loop compares ids with the name table, so renaming an enumerator there would go
        // unnoticed; this literal fixes the stored text of the first one.
        QCOMPARE(stages.front().id, QStringLiteral("toContact"));
    }

    void isDefaultComparesTheIdExactly_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("builtIn");
        QTest::newRow("deciding") << "deciding" << true;
        QTest::newRow("capitalised") << "Deciding" << false;
        QTest::newRow("uuid") << "5d0a7c9e-8f0b-4a43-9d36-0c1f7f1e2b11" << false;
        QTest::newRow("blank around") << " won" << false;
    }
    void isDefaultComparesTheIdExactly() {
        QFETCH(QString, id);
        QFETCH(bool, builtIn);
        // Name and status stay the same for all rows, so the answer can depend on the id alone. A
        // status of deciding does not make a custom id built in.
        const OpportunityStageDefinition stage{id, QStringLiteral("Etapa"), OpportunityStage::deciding, true};
        QCOMPARE(stage.isDefault(), builtIn);
    }

    void copyWithReplacesOnlyWhatIsGiven() {
        const OpportunityStageDefinition original{QStringLiteral("proposal"),
                                                  QStringLiteral("Propuesta enviada"),
                                                  OpportunityStage::proposal, true};
        const auto renamed = original.copyWith(QStringLiteral("Cotizado"));
        QCOMPARE(renamed, (OpportunityStageDefinition{original.id, QStringLiteral("Cotizado"),
                                                      original.status, true}));
        // nullopt keeps the name, while false counts as a given value and is not mistaken for an
        // omitted argument.
        const auto archived = original.copyWith(std::nullopt, false);
        QCOMPARE(archived, (OpportunityStageDefinition{original.id, original.name, original.status, false}));
        QCOMPARE(original.copyWith(), original);
    }

    void roundTrips() {
        // Status and active both differ from what fromMap falls back to, toContact and true, so a
        // field lost on the way would break the comparison.
        const OpportunityStageDefinition stage{QStringLiteral("a1b2"), QStringLiteral("Visita agendada"),
                                               OpportunityStage::contacted, false};
        const Map map = stage.toMap();
        QCOMPARE(map.keys(), (std::vector<QString>{"id", "name", "status", "active"}));
        QCOMPARE(map.value(u"status"), Value("contacted"));
        QCOMPARE(OpportunityStageDefinition::fromMap(map), stage);
    }

    void onlyBooleanFalseArchives_data() {
        QTest::addColumn<Value>("active");
        QTest::addColumn<bool>("expected");
        QTest::newRow("null") << Value() << true;
        QTest::newRow("text false") << Value("false") << true;
        // Zero is not converted to a boolean, so the stage stays active.
        QTest::newRow("zero") << Value(0) << true;
        QTest::newRow("true") << Value(true) << true;
        QTest::newRow("false") << Value(false) << false;
    }
    void onlyBooleanFalseArchives() {
        QFETCH(Value, active);
        QFETCH(bool, expected);
        const Map map{{"id", "x"}, {"name", "X"}, {"active", active}};
        QCOMPARE(OpportunityStageDefinition::fromMap(map).active, expected);
        // Here the key is absent altogether, whereas the null row above passes it with a null
        // value.
        QVERIFY(OpportunityStageDefinition::fromMap(Map{{"id", "x"}, {"name", "X"}}).active);
    }

    void statusIsLenient() {
        // A number is not taken as an enumerator index: 4 gives toContact, not the fifth stage.
        QCOMPARE(OpportunityStageDefinition::fromMap(Map{{"id", "x"}, {"name", "X"}, {"status", 4}}).status,
                 OpportunityStage::toContact);
        QCOMPARE(
            OpportunityStageDefinition::fromMap(Map{{"id", "x"}, {"name", "X"}, {"status", "Won"}}).status,
            OpportunityStage::toContact);
        QVERIFY_THROWS_EXCEPTION(quarnel::Error, OpportunityStageDefinition::fromMap(Map{{"id", "x"}}));
        // A numeric id throws and is not turned into the text 1.
        QVERIFY_THROWS_EXCEPTION(quarnel::Error,
                                 OpportunityStageDefinition::fromMap(Map{{"id", 1}, {"name", "X"}}));
    }
};

VELTO_TEST(TestPipelineStage)
#include "tst_pipeline_stage.moc"
