/*
 * Drives the business kind sheet through the widgets a user touches: the chip on the home page
 * opens it, and a row or a key closes it. Scenes that need a particular kind set it before
 * start(), then openSheet hands over the visible dialog. The outcome is read both from the store's
 * settings and from the home page's widgets, so a choice that reaches just one of them fails.
 */
#include "features/inicio/list_row.h"
#include "widgets/tiles/metric_tile.h"
#include "home_scene.h"
#include "support/screen_shots.h"
#include "widgets/responsive_dialog.h"

#include <QPushButton>
#include <QtTest>

using namespace velto;
using test::HomeScene;

namespace {

// Looks the dialog up again on each poll, since it need not exist right after the click, and gives
// null when the wait runs out. Callers check for null before using it.
ResponsiveDialog* openSheet(HomeScene& scene) {
    scene.find<QPushButton>("businessKindChip")->click();
    ResponsiveDialog* sheet = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        sheet = scene.find<ResponsiveDialog>("businessKindSheet");
        return sheet != nullptr && sheet->isVisible();
    });
    return shown ? sheet : nullptr;
}

} // namespace

class BusinessKindSheetTest : public QObject {
    Q_OBJECT

private slots:
    void listsEveryKindWithTheCurrentOneSelected() {
        HomeScene scene;
        scene.kind(BusinessKind::pharmacy);
        scene.start();
        ResponsiveDialog* sheet = openSheet(scene);
        QVERIFY(sheet != nullptr);

        QStringList labels;
        QStringList selected;
        for (const ListRow* row : sheet->findChildren<ListRow*>()) {
            labels << row->title();
            if (row->isChecked())
                selected << row->title();
        }
        // Comparing whole lists checks the order of the rows too, so adding, renaming or moving a
        // kind means editing this list.
        QCOMPARE(labels, (QStringList{"Tienda / abarrotes", "Farmacia", "Boutique / ropa", "Restaurante",
                                      "Café / cafetería", "Estética / barbería", "Clínica / consultorio",
                                      "Taller / refacciones"}));
        QCOMPARE(selected, QStringList{"Farmacia"});
        const auto* salon = sheet->findChild<ListRow*>(QStringLiteral("kindRow-salon"));
        QCOMPARE(salon->subtitle(), QStringLiteral("Agenda, sillones/cabinas, servicios y productos."));
        QCOMPARE(salon->iconName(), QStringLiteral("content_cut"));
        test::saveShots(*sheet, QStringLiteral("inicio-kind-sheet"));
        sheet->reject();
    }

    void aChosenKindReshapesTheHome() {
        HomeScene scene;
        scene.start();
        ResponsiveDialog* sheet = openSheet(scene);
        QVERIFY(sheet != nullptr);
        auto* restaurant = sheet->findChild<ListRow*>(QStringLiteral("kindRow-restaurant"));
        restaurant->setFocus();
        QTest::keyClick(restaurant, Qt::Key_Return);

        // The choice may land after the key event returns, so this line waits for it; the plain
        // comparisons below read once and count on that wait.
        QTRY_COMPARE(scene.store().settings().businessKind, BusinessKind::restaurant);
        QCOMPARE(scene.find<QPushButton>("businessKindChip")->text(), QStringLiteral("Restaurante"));
        QCOMPARE(scene.find<MetricTile>("tileDay")->label(), QStringLiteral("Reservas hoy"));
        QVERIFY(scene.find<QPushButton>("shortcutAgenda")->isVisible());
        QCOMPARE(scene.text("homeChip0"), GiroConfig::of(BusinessKind::restaurant).homeChips.at(0));
        // Closing must remove the sheet from the scene, not merely hide it: a hidden dialog would
        // still be found.
        QTRY_VERIFY(scene.find<ResponsiveDialog>("businessKindSheet") == nullptr);
    }

    void aDismissedSheetChangesNothing() {
        HomeScene scene;
        scene.kind(BusinessKind::boutique);
        scene.start();
        ResponsiveDialog* sheet = openSheet(scene);
        QVERIFY(sheet != nullptr);
        QTest::keyClick(sheet, Qt::Key_Escape);

        // Waits for the sheet to go first, so the kind is compared after the dismissal has run its
        // course.
        QTRY_VERIFY(scene.find<ResponsiveDialog>("businessKindSheet") == nullptr);
        QCOMPARE(scene.store().settings().businessKind, BusinessKind::boutique);
        QCOMPARE(scene.find<QPushButton>("businessKindChip")->text(), QStringLiteral("Boutique / ropa"));
    }
};

VELTO_TEST(BusinessKindSheetTest)
#include "tst_business_kind_sheet.moc"
