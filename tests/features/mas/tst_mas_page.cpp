/*
 * Drives the "Más" page and the side navigation, which offers menu entries from the same ids,
 * inside a whole application window. The tests build a MasLayoutScene for a role and a window
 * size, click, type or change the store, and then check rows, texts, settings and the page
 * navigator. Widgets are found by names made from VeltoMenuItemId, and a null result means that
 * the entry is not offered. A change in the set of entries can replace the rows, so the tests look
 * them up again after such a step instead of keeping pointers.
 */
#include "app/nav_tile.h"
#include "app/side_nav.h"
#include "app/velto_app.h"
#include "app/velto_shell.h"
#include "features/mas/mas_page.h"
#include "features/mas/menu_rows.h"
#include "support/app_scene.h"
#include "support/screen_shots.h"
#include "support/store_fixtures.h"
#include "theme/velto_theme_controller.h"
#include "widgets/page_navigator.h"
#include "widgets/toggle_switch.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace velto;
using Id = VeltoMenuItemId;

namespace {

// The application's root on the "Más" page, with `role` signed in, in a window of the given size.
struct MasLayoutScene : test::AppScene {
    // The width decides the form of the side navigation: the tests find it expanded at 1200 and
    // collapsed at 900. Starting in the `more` section makes the page current without a click.
    explicit MasLayoutScene(UserRole role, QSize window = {1200, 800})
        : AppScene(role, window, BusinessKind::retail, VeltoSection::more) {}

    MasPage& page() { return *qobject_cast<MasPage*>(app->shell().pageOf(VeltoSection::more)); }
    // Gives null when the page has no such row, which the tests use to check that a role or
    // setting hides an entry.
    MenuRow* row(Id id) { return page().findChild<MenuRow*>(MasPage::rowName(id)); }
    // Null both for a missing row and for a row that is no switch, so a non-null result proves the
    // kind of row as well.
    SwitchRow* switchRow(Id id) { return qobject_cast<SwitchRow*>(row(id)); }
    SideNav& sideNav() { return *app->shell().findChild<SideNav*>(); }
    // The headings come in the order findChildren meets them in the object tree, so comparing this
    // list checks the order of the groups too.
    QStringList groupTitles() {
        QStringList titles;
        for (const QLabel* heading : page().findChildren<QLabel*>(QStringLiteral("masGroupTitle")))
            titles << heading->text();
        return titles;
    }
    QStringList sideNavGroupTitles() {
        QStringList titles;
        for (const QLabel* heading : sideNav().findChildren<QLabel*>(QStringLiteral("sideNavGroupTitle")))
            titles << heading->text();
        return titles;
    }
    // Finds only widgets of type NavTile. The production entry uses the same naming but is a
    // SwitchRow in the expanded navigation and a NavTile in the collapsed one, so the tests of the
    // expanded form look it up themselves.
    NavTile* menuTile(Id id) {
        return sideNav().findChild<NavTile*>(QStringLiteral("menuTile-%1").arg(static_cast<int>(id)));
    }
};

} // namespace

class MasPageTest : public QObject {
    Q_OBJECT

private slots:
    void aCashierSeesSalesAndTheDeviceGroup() {
        MasLayoutScene scene(UserRole::cashier);
        QCOMPARE(scene.app->shell().currentPage(), &scene.page());
        QCOMPARE(scene.page().findChild<QLabel*>(QStringLiteral("masTitle"))->text(), QStringLiteral("Más"));
        QCOMPARE(scene.groupTitles(), (QStringList{QStringLiteral("Ventas"), deviceGroupTitle()}));
        // The cast checks the kind of row: tickets must be a card, while apariencia below must be
        // a switch.
        QVERIFY(qobject_cast<MenuCard*>(scene.row(Id::tickets)) != nullptr);
        QVERIFY(scene.switchRow(Id::apariencia) != nullptr);
        QCOMPARE(scene.row(Id::dispositivo)->subtitle(), scene.store().settings().deviceId);
        QVERIFY(scene.row(Id::cambiarDispositivo) == nullptr);
        QVERIFY(scene.row(Id::preparaProductos) == nullptr);
        // The lock entry is looked up as a QPushButton under the name rowName gives, not through
        // row().
        auto* lock = scene.page().findChild<QPushButton*>(MasPage::rowName(Id::bloquearCaja));
        QCOMPARE(lock->text(), QStringLiteral("Bloquear caja"));
        test::saveShots(*scene.app, QStringLiteral("mas-cashier"));

        // The picture is taken before this click, because the click signs the cashier out and the
        // shell changes to sign-in.
        QTest::mouseClick(lock, Qt::LeftButton);
        QVERIFY(!scene.store().state().currentUser.has_value());
        QCOMPARE(scene.app->shell().mode(), VeltoShell::Mode::signIn);
    }

    void anAdminSeesEveryGroup() {
        MasLayoutScene scene(UserRole::admin);
        QCOMPARE(scene.groupTitles(),
                 (QStringList{QStringLiteral("Ventas"), QStringLiteral("Reportes"),
                              QStringLiteral("Inventario y precios"), QStringLiteral("Producción"),
                              QStringLiteral("Negocio"), deviceGroupTitle()}));
        QVERIFY(scene.row(Id::cambiarDispositivo) != nullptr);
        test::saveShots(*scene.app, QStringLiteral("mas-admin"));
    }

    void aCardOpensItsPage() {
        MasLayoutScene scene(UserRole::cashier);
        QTest::mouseClick(scene.row(Id::corteCaja), Qt::LeftButton);
        // The depth counts the pages opened over the shell: 0 before the click, 1 with the page of
        // the card on top.
        QCOMPARE(scene.app->navigator().depth(), 1);
        QCOMPARE(scene.app->navigator().top()->findChild<QLabel*>(QStringLiteral("pageTitle"))->text(),
                 QStringLiteral("Corte de caja"));
        QTest::keyClick(scene.app->navigator().top(), Qt::Key_Escape);
        // Waits, as closing a page may take further turns of the event loop; the second opening
        // must start from depth 0 to end at 1.
        QTRY_COMPARE(scene.app->navigator().depth(), 0);

        // The same kind of card opened from the keyboard, with focus and Return in place of a
        // click.
        scene.row(Id::tickets)->setFocus();
        QTest::keyClick(scene.row(Id::tickets), Qt::Key_Return);
        QCOMPARE(scene.app->navigator().depth(), 1);
    }

    void theThemeSwitchFlipsTheThemeAndItsSubtitle() {
        MasLayoutScene scene(UserRole::cashier);
        // The scene starts in the dark theme, so the first flip leads to light and the second back
        // to dark.
        QCOMPARE(scene.row(Id::apariencia)->subtitle(), QStringLiteral("Modo oscuro"));
        QVERIFY(scene.switchRow(Id::apariencia)->isOn());
        QTest::mouseClick(scene.switchRow(Id::apariencia)->switchBox(), Qt::LeftButton);
        QVERIFY(!scene.theme.isDark());
        QCOMPARE(scene.row(Id::apariencia)->subtitle(), QStringLiteral("Modo claro"));
        QVERIFY(!scene.switchRow(Id::apariencia)->isOn());
        // The subtitle and the switch are compared at once, but the theme that the page itself
        // uses is waited for, as it may follow later.
        QTRY_COMPARE(VeltoTheme::of(&scene.page()).mode, ThemeMode::light);

        // A click on the row itself flips it too.
        QTest::mouseClick(scene.row(Id::apariencia), Qt::LeftButton, {}, QPoint(40, 10));
        QVERIFY(scene.theme.isDark());
        QCOMPARE(scene.row(Id::apariencia)->subtitle(), QStringLiteral("Modo oscuro"));
    }

    void theProductionSwitchAddsRecipesAndTheProductionReports() {
        MasLayoutScene scene(UserRole::admin);
        // With production off these entries are missing altogether, not just disabled, so the
        // lookups give null.
        QVERIFY(scene.row(Id::recetas) == nullptr);
        QVERIFY(scene.row(Id::reporteProduccion) == nullptr);
        QTest::mouseClick(scene.switchRow(Id::preparaProductos)->switchBox(), Qt::LeftButton);
        QVERIFY(scene.store().settings().preparesProducts);
        for (const Id id : {Id::recetas, Id::reporteProduccion, Id::consumoInsumos, Id::capacidadPreparacion})
            QVERIFY(scene.row(id) != nullptr);
        QVERIFY(scene.switchRow(Id::preparaProductos)->isOn());
        QCOMPARE(scene.row(Id::preparaProductos)->subtitle(),
                 QStringLiteral("Recetas y preparar lote visibles"));

        // The switch is fetched again, as the entries added by the first click may have come with
        // new row widgets.
        QTest::mouseClick(scene.switchRow(Id::preparaProductos)->switchBox(), Qt::LeftButton);
        QVERIFY(!scene.store().settings().preparesProducts);
        QVERIFY(scene.row(Id::recetas) == nullptr);
    }

    void aHiddenPageCatchesUpWhenShownAgain() {
        MasLayoutScene scene(UserRole::admin);
        scene.store().setSection(VeltoSection::home);
        QVERIFY(!scene.page().isVisible());
        // Two separate sources change while the page is hidden, the store and the theme
        // controller, and the page must have caught up with both once it is visible.
        scene.store().setBusinessName(QStringLiteral("La Espiga"));
        scene.theme.toggle();
        scene.store().setSection(VeltoSection::more);
        QVERIFY(scene.page().isVisible());
        QCOMPARE(scene.row(Id::nombreNegocio)->subtitle(), QStringLiteral("La Espiga"));
        QCOMPARE(scene.row(Id::apariencia)->subtitle(), QStringLiteral("Modo claro"));
    }

    void aRebuildKeepsTheScrollPositionAndTheFocusedRow() {
        // The window is only 420 high so that the list overflows and can be scrolled.
        MasLayoutScene scene(UserRole::admin, {1200, 420});
        auto* bar = scene.page().findChild<QScrollArea*>(QStringLiteral("masScroll"))->verticalScrollBar();
        // A scroll bar clamps its value to its maximum. Setting 300 before the layout has produced
        // that range would store a smaller number and spoil the comparison at the end.
        QTRY_VERIFY(bar->maximum() > 300);
        bar->setValue(300);
        ToggleSwitch* production = scene.switchRow(Id::preparaProductos)->switchBox();
        // The switch is worked with the keyboard because the test follows the focus, which has to
        // sit on this entry before the rows change.
        production->setFocus();
        QTest::keyClick(production, Qt::Key_Space);
        QVERIFY(scene.store().settings().preparesProducts);
        QVERIFY(scene.row(Id::recetas) != nullptr);
        // Lets pending layout and posted events run first, so a late jump of the scroll position
        // would show up in the comparison.
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), 300);
        // Compared with the switch found now, not with `production`: the focus has to be on the
        // same entry even if its widget is a new one.
        QCOMPARE(scene.page().focusWidget(), scene.switchRow(Id::preparaProductos)->switchBox());
    }

    void theSideNavigationShowsTheGroupsWithoutTheDeviceGroup() {
        MasLayoutScene scene(UserRole::admin);
        QVERIFY(scene.sideNav().isExpanded());
        // The navigation shows its headings in capitals and ends with "MÁS" where the page has the
        // device group. The theme switch, which the page offers, has no tile here.
        QCOMPARE(scene.sideNavGroupTitles(),
                 (QStringList{QStringLiteral("VENTAS"), QStringLiteral("REPORTES"),
                              QStringLiteral("INVENTARIO Y PRECIOS"), QStringLiteral("PRODUCCIÓN"),
                              QStringLiteral("NEGOCIO"), QStringLiteral("MÁS")}));
        QVERIFY(scene.menuTile(Id::tickets) != nullptr);
        QVERIFY(scene.menuTile(Id::apariencia) == nullptr);
        // Being on the "Más" page must not mark one of its entries as the current one.
        QVERIFY(!scene.menuTile(Id::tickets)->isSelected());
        test::saveShots(scene.sideNav(), QStringLiteral("side-nav-menu"));

        QTest::mouseClick(scene.menuTile(Id::cotizaciones), Qt::LeftButton);
        QCOMPARE(scene.app->navigator().depth(), 1);
        QCOMPARE(scene.app->navigator().top()->findChild<QLabel*>(QStringLiteral("pageTitle"))->text(),
                 QStringLiteral("Cotizaciones"));
    }

    void theSideNavigationUpdatesInPlaceUntilTheEntriesChange() {
        MasLayoutScene scene(UserRole::admin, {1200, 500});
        auto* bar =
            scene.sideNav().findChild<QScrollArea*>(QStringLiteral("sideNavScroll"))->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 200);
        bar->setValue(200);
        // A QPointer becomes null when its tile is deleted. The comparisons below therefore cannot
        // mistake a new tile at a reused address for the old one, as they could with a plain
        // pointer.
        const QPointer<NavTile> tickets = scene.menuTile(Id::tickets);
        scene.store().setBusinessName(QStringLiteral("La Espiga"));
        // Neither the name nor the print settings add or remove an entry, so the tile must stay
        // the same object and the scroll position must not move.
        scene.store().setPosPrintSettings(TicketPrintMode::always, 2, {}, true);
        QCOMPARE(scene.menuTile(Id::tickets), tickets.data());
        QCOMPARE(bar->value(), 200);

        auto* production = scene.sideNav().findChild<SwitchRow*>(
            QStringLiteral("menuTile-%1").arg(static_cast<int>(Id::preparaProductos)));
        QVERIFY(production != nullptr);
        QTest::mouseClick(production->switchBox(), Qt::LeftButton);
        QVERIFY(scene.store().settings().preparesProducts);
        // Waits for the rebuilt list; after that the other new entry can be checked directly.
        QTRY_VERIFY(scene.menuTile(Id::recetas) != nullptr);
        QVERIFY(scene.menuTile(Id::reporteProduccion) != nullptr);
        // The rows were made again, at the same place in the list.
        QVERIFY(scene.menuTile(Id::tickets) != tickets.data());
        QCoreApplication::processEvents();
        // The scroll area is found again instead of using `bar`, so the value is that of the list
        // shown now.
        QCOMPARE(scene.sideNav()
                     .findChild<QScrollArea*>(QStringLiteral("sideNavScroll"))
                     ->verticalScrollBar()
                     ->value(),
                 200);
    }

    void theProductionSwitchShowsItsWholeTextInTheSideMenu_data() {
        QTest::addColumn<bool>("on");
        QTest::newRow("off") << false;
        QTest::newRow("on") << true;
    }
    void theProductionSwitchShowsItsWholeTextInTheSideMenu() {
        QFETCH(bool, on);
        MasLayoutScene scene(UserRole::admin, {1366, 768});
        // The state is set through the store, not by a click, so both cases reach the measurements
        // in the same way.
        scene.store().setPreparesProductsEnabled(on);
        QCoreApplication::processEvents();
        QVERIFY(scene.sideNav().isExpanded());
        auto* production = scene.sideNav().findChild<SwitchRow*>(
            QStringLiteral("menuTile-%1").arg(static_cast<int>(Id::preparaProductos)));
        QVERIFY(production != nullptr);
        // Before the layout has run, the sizes of the labels mean nothing, so the test waits until
        // the row has a height.
        QTRY_VERIFY(production->height() > 0);
        // Starts as a null rectangle, which intersects nothing, so the title passes the overlap
        // check and only the subtitle is held against an earlier text.
        QRect above;
        for (const QString& name : {QStringLiteral("menuTitle"), QStringLiteral("menuSubtitle")}) {
            auto* text = production->findChild<QLabel*>(name);
            // Takes the label's corner into the coordinates of the row, even through nested
            // widgets. A label at (0, 0) in a box at (16, 8) of the row gives (16, 8), which can
            // be compared with the row's rect().
            const QRect shown(text->mapTo(production, QPoint(0, 0)), text->size());
            // A wrapped text is as tall as its lines need, any other as wide as it is.
            QVERIFY2(text->wordWrap() ? text->height() >= text->heightForWidth(text->width())
                                      : text->width() >= text->sizeHint().width(),
                     qPrintable(text->text()));
            QVERIFY2(production->rect().contains(shown), qPrintable(text->text()));
            QVERIFY2(!shown.intersects(above), qPrintable(text->text()));
            above = shown;
        }
        test::saveShots(scene.sideNav(), QStringLiteral("side-nav-production-") + (on ? "on" : "off"));
    }

    void theCollapsedSideNavigationOffersPreparar() {
        MasLayoutScene scene(UserRole::admin, {900, 800});
        QVERIFY(!scene.sideNav().isExpanded());
        QVERIFY(scene.sideNavGroupTitles().isEmpty());
        // Collapsed, the production entry is a tile with a short caption, and a click on it flips
        // the setting as the switch does in the expanded form.
        NavTile* prepare = scene.menuTile(Id::preparaProductos);
        QVERIFY(prepare != nullptr);
        QCOMPARE(prepare->shownText(), QStringLiteral("Preparar"));
        QCOMPARE(scene.menuTile(Id::corteCaja)->shownText(), QStringLiteral("Corte"));
        test::saveShots(scene.sideNav(), QStringLiteral("side-nav-menu-collapsed"));
        QTest::mouseClick(prepare, Qt::LeftButton);
        QVERIFY(scene.store().settings().preparesProducts);
        QTRY_VERIFY(scene.menuTile(Id::recetas) != nullptr);
    }
};

VELTO_TEST(MasPageTest)
#include "tst_mas_page.moc"
