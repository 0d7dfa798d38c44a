/*
 * Drives the whole application through its shell and checks which sign-in, kiosk, side menu or
 * bottom bar layout shows for a user role and window width. A test builds a ShellScene, acts
 * through clicks, keys, resizes or direct store calls, then reads back the shell's mode, its pages
 * and its navigation. Where a test signs a user in again or edits the ticket directly, it emits
 * the store's changed() signal itself before reading the shell. Widgets are found by type or
 * object name, so those names are part of what the tests rely on. Tiles are looked up afresh after
 * a fold, because folding rebuilds them.
 */
#include "app/bottom_nav.h"
#include "app/nav_tile.h"
#include "app/side_nav.h"
#include "app/velto_app.h"
#include "app/velto_shell.h"
#include "features/auth/login_page.h"
#include "features/pervia/pervia_orb.h"
#include "navigation/section_table.h"
#include "support/app_scene.h"
#include "support/domain_metatypes.h"
#include "support/screen_shots.h"
#include "support/store_fixtures.h"
#include "support/text_room.h"
#include "support/ticket_scene.h"
#include "theme/velto_theme_controller.h"
#include "widgets/page_navigator.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

using namespace velto;
using Mode = VeltoShell::Mode;

// Makes the mode a type the test tables can carry: addColumn<Mode>() and QFETCH(Mode, ...) go
// through Qt's metatype system.
Q_DECLARE_METATYPE(Mode)

namespace {

// The whole application in a window of the given width.
struct ShellScene : test::AppScene {
    // An empty role leaves nobody signed in. The height stays at 800, so a test that needs a
    // shorter window resizes the application itself. At the default width of 1200 an admin starts
    // with the side menu expanded, since the expected threshold is 1100.
    explicit ShellScene(std::optional<UserRole> role, int width = 1200,
                        BusinessKind kind = BusinessKind::retail)
        : AppScene(role, {width, 800}, kind) {}

    // Dereferenced without a check, so the shell has to hold a SideNav in all its modes, hidden
    // where it does not apply: choosesWhatFillsTheWindow asks for its visibility even at the
    // sign-in. The same goes for bottomNav().
    SideNav& sideNav() { return *shell().findChild<SideNav*>(); }
    BottomNav& bottomNav() { return *shell().findChild<BottomNav*>(); }
    // Finds the tile by an object name ending in the section's enum number. Null means the side
    // menu has no row for that section, which some tests check for. Call it again after folding
    // the menu instead of keeping the pointer, as the rows are rebuilt.
    NavTile* tile(VeltoSection section) {
        return shell().findChild<NavTile*>(QStringLiteral("navTile-%1").arg(static_cast<int>(section)));
    }
    // The bottom bar's counterpart of tile(), null where the bar has no entry for the section.
    BottomNavDestination* destination(VeltoSection section) {
        return shell().findChild<BottomNavDestination*>(
            QStringLiteral("bottomNav-%1").arg(static_cast<int>(section)));
    }
};

// Which kind of record applyChange() adds, and so which count a page is expected to show
// afterwards.
enum class Change { customer, article };

// Stores a new customer or article, as another screen or a sync would: the number of them after it.
qsizetype applyChange(test::TestStore& store, Change change) {
    // Shared by all calls in the run, so ids go new-1, new-2 and so on, and two calls within one
    // test make two separate records.
    static int made = 0;
    const QString id = QStringLiteral("new-%1").arg(++made);
    if (change == Change::customer) {
        Customer customer;
        customer.id = id;
        customer.name = QStringLiteral("Nuevo ") + id;
        store.saveCustomer(customer);
        // Counted after saving, so the result includes the new customer and is the number an
        // up-to-date page should show.
        return static_cast<qsizetype>(store.lists().customers.size());
    }
    store.saveItem(test::article(id, QStringLiteral("Nuevo ") + id));
    return static_cast<qsizetype>(store.catalogItems().size());
}

// Every text the page shows in its labels and buttons.
QStringList shownTexts(const QWidget& page) {
    // Reads hidden labels and buttons too, which lets a test read a page while another section is
    // in front. Labels come first, then buttons, so comparing two results also compares their
    // order.
    QStringList texts;
    for (const QLabel* label : page.findChildren<QLabel*>())
        texts.append(label->text());
    for (const QAbstractButton* button : page.findChildren<QAbstractButton*>())
        texts.append(button->text());
    return texts;
}

bool showsNumber(const QStringList& texts, qsizetype number) {
    // The word boundaries keep a number from being found inside a longer one: 12 matches "12
    // clientes" but neither "112" nor "120".
    const QRegularExpression whole(QStringLiteral("\\b%1\\b").arg(number));
    return std::ranges::any_of(texts, [&whole](const QString& text) { return whole.match(text).hasMatch(); });
}

} // namespace

// Stands outside the unnamed namespace because the macro specialises a Qt template and must be
// used at global scope.
Q_DECLARE_METATYPE(Change)

class VeltoShellTest : public QObject {
    Q_OBJECT

private slots:
    // The rows sit on both sides of each width limit: 699 is narrow and 700 wide, 1099 is folded
    // and 1100 expanded. The kiosk rows give the same mode at 1200 and 500, so width does not
    // matter there. Outside wide mode, the value of "expanded" is not checked.
    void choosesWhatFillsTheWindow_data() {
        QTest::addColumn<std::optional<UserRole>>("role");
        QTest::addColumn<int>("width");
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("expanded");
        // The values are wrapped in std::optional because a cell must have exactly its column's
        // type; a bare UserRole would not fit.
        QTest::newRow("nobody signed in") << std::optional<UserRole>() << 1200 << Mode::signIn << false;
        QTest::newRow("kiosk, wide") << std::optional(UserRole::kiosk) << 1200 << Mode::kiosk << false;
        QTest::newRow("kiosk, narrow") << std::optional(UserRole::kiosk) << 500 << Mode::kiosk << false;
        QTest::newRow("cashier at 699") << std::optional(UserRole::cashier) << 699 << Mode::narrow << false;
        QTest::newRow("cashier at 700") << std::optional(UserRole::cashier) << 700 << Mode::wide << false;
        QTest::newRow("admin at 1099") << std::optional(UserRole::admin) << 1099 << Mode::wide << false;
        QTest::newRow("admin at 1100") << std::optional(UserRole::admin) << 1100 << Mode::wide << true;
    }

    void choosesWhatFillsTheWindow() {
        QFETCH(std::optional<UserRole>, role);
        QFETCH(int, width);
        QFETCH(Mode, mode);
        QFETCH(bool, expanded);
        ShellScene scene(role, width);
        QCOMPARE(scene.shell().mode(), mode);
        // Only the wide and narrow modes show section pages, so the current page and the orb are
        // both expected exactly in these two.
        const bool sectioned = mode == Mode::wide || mode == Mode::narrow;
        QCOMPARE(scene.sideNav().isVisible(), mode == Mode::wide);
        QCOMPARE(scene.bottomNav().isVisible(), mode == Mode::narrow);
        QCOMPARE(scene.shell().currentPage() != nullptr, sectioned);
        // The insight orb stands over the section pages only: never over the sign-in or a kiosk's till.
        const auto* orb = scene.shell().findChild<PerviaOrb*>();
        QCOMPARE(orb != nullptr && orb->isVisible(), sectioned);
        if (mode == Mode::wide)
            QCOMPARE(scene.sideNav().isExpanded(), expanded);
        // The row's name becomes part of the picture's name with dashes for spaces: "cashier at
        // 700" gives "shell-cashier-at-700".
        test::saveShots(*scene.app,
                        QStringLiteral("shell-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
    }

    void theUsersSideNavigationChoiceOutlivesResizesAndSignOut() {
        ShellScene scene(UserRole::admin, 1200);
        QVERIFY(scene.sideNav().isExpanded());
        // At 1200 the menu starts expanded, so this click folds it against what the width alone
        // would give.
        QTest::mouseClick(scene.shell().findChild<QToolButton*>(QStringLiteral("navToggle")), Qt::LeftButton);
        QVERIFY(!scene.sideNav().isExpanded());
        // At 800 the menu would be folded anyway; the return to 1200 is the real check, since a
        // menu that followed the width would expand again.
        scene.resize(800);
        scene.resize(1200);
        QVERIFY(!scene.sideNav().isExpanded());

        scene.store().lock();
        QCOMPARE(scene.shell().mode(), Mode::signIn);
        scene.store().signIn(UserRole::admin);
        // Emitted by hand so that the shell has taken in the new user before its mode is read on
        // the next line.
        emit scene.store().changed();
        QCOMPARE(scene.shell().mode(), Mode::wide);
        QVERIFY(!scene.sideNav().isExpanded());

        // The opposite choice: the menu is opened at 1200 and must stay open at 800, a width below
        // 1100 that would fold it by default.
        QTest::mouseClick(scene.shell().findChild<QToolButton*>(QStringLiteral("navToggle")), Qt::LeftButton);
        scene.resize(800);
        QVERIFY(scene.sideNav().isExpanded());
    }

    void theFoldedMenuShowsEveryWordWholeAndApart_data() {
        // The widths are visited in order within one scene, and the first is also the size the
        // scene is built at. The last row returns to 1366 to catch anything left over from the
        // layout at 800.
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("folded at 1366") << QList<int>{1366};
        QTest::newRow("then 800") << QList<int>{1366, 800};
        QTest::newRow("then 1366 again") << QList<int>{1366, 800, 1366};
    }

    void theFoldedMenuShowsEveryWordWholeAndApart() {
        QFETCH(QList<int>, widths);
        ShellScene scene(UserRole::admin, widths.front());
        QTest::mouseClick(scene.shell().findChild<QToolButton*>(QStringLiteral("navToggle")), Qt::LeftButton);
        for (const int width : widths)
            scene.resize(width);
        QVERIFY(!scene.sideNav().isExpanded());
        const QList<NavTile*> tiles = scene.sideNav().findChildren<NavTile*>();
        // Guards the loop below, which would pass without checking anything if no tiles were
        // found.
        QVERIFY(tiles.size() > 8);
        // Compares the label as drawn with the full text, so a word shortened to fit the folded
        // menu fails.
        for (const NavTile* tile : tiles)
            QCOMPARE(tile->drawnLabel(), tile->shownText());
        const auto* business = scene.sideNav().findChild<QToolButton*>(QStringLiteral("businessTile"));
        for (const QLabel* part : business->findChildren<QLabel*>())
            QVERIFY2(business->rect().contains(part->geometry()), qPrintable(part->text()));
        const auto* list = scene.sideNav().findChild<QWidget*>(QStringLiteral("sideNavScroll"));
        // bottom() is the last row of pixels inside a rectangle, so widgets that merely touch
        // pass: a tile from 0 with height 60 ends at 59, and a list starting at 60 is below it.
        QVERIFY(business->geometry().bottom() < list->geometry().top());
    }

    void aLongBusinessNameTakesTwoLinesOfTheMenuAtMost() {
        ShellScene scene(UserRole::admin, 1366);
        scene.store().setBusinessName(
            QStringLiteral("Estética y Barbería Hermanos Gutiérrez de la Fuente Sucursal Centro Histórico"));
        QVERIFY(scene.sideNav().isExpanded());
        auto* name = scene.sideNav().findChild<QLabel*>(QStringLiteral("businessName"));
        // Retried while events are processed, as the name may be fitted to its label only after a
        // later layout.
        QTRY_VERIFY2(test::showsItsTextWhole(*name), qPrintable(name->text()));
        // One line break means exactly two lines. The closing ellipsis, U+2026, shows that the
        // rest of the name was cut instead of running on to a third.
        QCOMPARE(name->text().count(u'\n'), 1);
        QVERIFY(name->text().endsWith(QChar(0x2026)));
    }

    // Where the last user left the side menu is no concern of the next one: it starts at its top.
    void eachSignInStartsTheSideMenuAtItsTop() {
        ShellScene scene(UserRole::admin, 800);
        // The scene is built 800 high; the lower window makes the menu's rows overflow, so there
        // is something to scroll.
        scene.app->resize(800, 600);
        QScrollBar* bar =
            scene.sideNav().findChild<QScrollArea*>(QStringLiteral("sideNavScroll"))->verticalScrollBar();
        // Without a scroll range, setting the bar to its maximum would change nothing and the test
        // would prove nothing.
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());

        QTest::mouseClick(scene.shell().findChild<QToolButton*>(QStringLiteral("lockButton")),
                          Qt::LeftButton);
        QCOMPARE(scene.shell().mode(), Mode::signIn);
        scene.store().signIn(UserRole::cashier);
        emit scene.store().changed();
        QCOMPARE(scene.shell().mode(), Mode::wide);

        // Found again after the new sign-in, so the check does not depend on a pointer taken
        // before the lock.
        const auto* menu = scene.sideNav().findChild<QScrollArea*>(QStringLiteral("sideNavScroll"));
        // The rows the cashier's menu was made with are laid out in the window.
        QTRY_VERIFY(menu->viewport()->height() > 2 * scene.tile(VeltoSection::home)->height());
        for (const VeltoSection section : {VeltoSection::home, VeltoSection::caja, VeltoSection::clientes}) {
            const NavTile* row = scene.tile(section);
            // The row is mapped into the viewport, so any scrolling left over counts: with the
            // list still scrolled down, the home row would get a negative y and fall outside.
            QVERIFY(menu->viewport()->rect().contains(
                QRect(row->mapTo(menu->viewport(), QPoint()), row->size())));
        }
    }

    // Folding the menu rebuilds its rows: the focus stays on the row it was on instead of passing on to
    // the next control of the window.
    void foldingTheMenuKeepsTheFocusOnItsRow() {
        ShellScene scene(UserRole::admin, 1200);
        scene.shell().activateWindow();
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // focus checks need this wait.
        QVERIFY(QTest::qWaitForWindowActive(&scene.shell()));
        QTest::mouseClick(scene.tile(VeltoSection::caja), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), scene.tile(VeltoSection::caja));
        QTest::mouseClick(scene.shell().findChild<QToolButton*>(QStringLiteral("navToggle")), Qt::LeftButton);
        QVERIFY(!scene.sideNav().isExpanded());
        // The tile is looked up again because the fold replaced the one that was clicked; the
        // focus must be on its successor.
        QCOMPARE(QApplication::focusWidget(), scene.tile(VeltoSection::caja));
    }

    void theCashRegisterCountsTheTicketsLines() {
        ShellScene scene(UserRole::admin, 1200);
        QCOMPARE(scene.tile(VeltoSection::caja)->shownText(), QStringLiteral("Caja"));
        // The cart is filled directly through the store's ticket, so the test emits changed()
        // afterwards to have the tile count the three lines.
        for (const char* name : {"Pan", "Café", "Té"})
            scene.store().ticket().cart.emplace_back(
                test::article(QString::fromUtf8(name), QString::fromUtf8(name)), 1.0);
        emit scene.store().changed();
        QCOMPARE(scene.tile(VeltoSection::caja)->shownText(), QStringLiteral("Caja (3)"));

        QTest::mouseClick(scene.shell().findChild<QToolButton*>(QStringLiteral("navToggle")), Qt::LeftButton);
        // The folded tile drops the count and shows the bare word, while the bottom bar at 600
        // shows it again.
        QCOMPARE(scene.tile(VeltoSection::caja)->shownText(), QStringLiteral("Caja"));

        scene.resize(600);
        QCOMPARE(scene.destination(VeltoSection::caja)->text(), QStringLiteral("Caja (3)"));
    }

    void aSectionTheUserMayNotSeeLandsOnHome() {
        ShellScene scene(UserRole::wms, 1200);
        std::vector<VeltoSection> shown;
        for (const VeltoSection section : {VeltoSection::home, VeltoSection::caja, VeltoSection::clientes,
                                           VeltoSection::wms, VeltoSection::more}) {
            // A null tile is how the side menu leaves out a section this role may not see, so the
            // list collects just the rows present.
            if (scene.tile(section) != nullptr)
                shown.push_back(section);
        }
        QCOMPARE(shown, (std::vector{VeltoSection::home, VeltoSection::wms, VeltoSection::more}));

        scene.resize(600);
        // Unlike the side menu, the bottom bar keeps entries for sections this role may not open.
        // Tapping one must lead to home, in the store's state, the page shown and the entry marked
        // as selected.
        QVERIFY(scene.destination(VeltoSection::caja) != nullptr);
        QVERIFY(scene.destination(VeltoSection::clientes) != nullptr);
        QTest::mouseClick(scene.destination(VeltoSection::caja), Qt::LeftButton);
        QCOMPARE(scene.store().state().section, VeltoSection::home);
        QCOMPARE(scene.shell().currentPage(), scene.shell().pageOf(VeltoSection::home));
        QVERIFY(scene.destination(VeltoSection::home)->isSelected());
    }

    void theAgendaIsShownWithoutASideRowAndUnderMoreOnTheBar() {
        ShellScene scene(UserRole::admin, 1200, BusinessKind::salon);
        scene.store().setSection(VeltoSection::citas);
        QCOMPARE(scene.shell().currentPage(), scene.shell().pageOf(VeltoSection::citas));
        // The agenda has a page but no row of its own, so no other row may be marked as selected
        // in its place.
        QVERIFY(scene.tile(VeltoSection::citas) == nullptr);
        for (NavTile* tile : scene.sideNav().findChildren<NavTile*>())
            QVERIFY2(!tile->isSelected(), qPrintable(tile->shownText()));

        scene.resize(600);
        QVERIFY(scene.destination(VeltoSection::more)->isSelected());
    }

    void labelsFollowTheBusinessKind_data() {
        QTest::addColumn<BusinessKind>("kind");
        QTest::addColumn<VeltoSection>("section");
        QTest::addColumn<QString>("label");
        QTest::newRow("clinic customers")
            << BusinessKind::clinic << VeltoSection::clientes << QStringLiteral("Pacientes");
        QTest::newRow("retail customers")
            << BusinessKind::retail << VeltoSection::clientes << QStringLiteral("Clientes");
        QTest::newRow("restaurant agenda")
            << BusinessKind::restaurant << VeltoSection::citas << QStringLiteral("Reservas");
    }

    void labelsFollowTheBusinessKind() {
        QFETCH(BusinessKind, kind);
        QFETCH(VeltoSection, section);
        QFETCH(QString, label);
        ShellScene scene(UserRole::admin, 600, kind);
        QVERIFY(scene.shell().pageOf(section) != nullptr);
        QCOMPARE(sectionLabel(scene.store(), section), label);
        // Not all sections have an entry on the bar, so the text is compared only where one
        // exists; sectionLabel() is checked in either case.
        if (BottomNavDestination* destination = scene.destination(section))
            QCOMPARE(destination->text(), label);
    }

    void sectionPagesLiveUntilSignOut() {
        ShellScene scene(UserRole::admin, 1200);
        QWidget* home = scene.shell().pageOf(VeltoSection::home);
        // A QPointer turns null when its widget is destroyed, which lets the last line see that
        // signing out deleted the page. The plain home pointer is used only before the lock.
        QPointer<QWidget> caja = scene.shell().pageOf(VeltoSection::caja);
        QTest::mouseClick(scene.tile(VeltoSection::caja), Qt::LeftButton);
        QCOMPARE(scene.shell().currentPage(), caja.data());
        QTest::mouseClick(scene.tile(VeltoSection::home), Qt::LeftButton);
        QCOMPARE(scene.shell().currentPage(), home);
        QCOMPARE(scene.shell().pageOf(VeltoSection::caja), caja.data());

        // Puts a line on the ticket so that the empty cart after the lock shows it was cleared.
        scene.store().ticket().cart.emplace_back(test::article("pan", "Pan"), 1.0);
        QTest::mouseClick(scene.shell().findChild<QToolButton*>(QStringLiteral("lockButton")),
                          Qt::LeftButton);
        QCOMPARE(scene.shell().mode(), Mode::signIn);
        QVERIFY(scene.store().state().ticket.cart.empty());
        QVERIFY(caja.isNull());
    }

    void aHiddenSectionCatchesUpOnlyWhenShown_data() {
        QTest::addColumn<VeltoSection>("section");
        QTest::addColumn<Change>("change");
        QTest::newRow("home, a new customer") << VeltoSection::home << Change::customer;
        QTest::newRow("customers, a new customer") << VeltoSection::clientes << Change::customer;
        QTest::newRow("catalogue, a new article") << VeltoSection::catalogo << Change::article;
    }

    void aHiddenSectionCatchesUpOnlyWhenShown() {
        QFETCH(VeltoSection, section);
        QFETCH(Change, change);
        ShellScene scene(UserRole::admin, 1200);
        QWidget& page = *scene.shell().pageOf(section);
        // Shows the section once so that its texts are filled in, then moves to the till so that
        // the change arrives while the page is hidden.
        scene.store().setSection(section);
        const QStringList before = shownTexts(page);
        scene.store().setSection(VeltoSection::caja);

        const qsizetype count = applyChange(scene.store(), change);
        QCOMPARE(shownTexts(page), before);
        // Makes sure the new count was not already somewhere on the page, or the final check could
        // pass without any refresh.
        QVERIFY(!showsNumber(before, count));

        scene.store().setSection(section);
        QCOMPARE(scene.shell().currentPage(), &page);
        QVERIFY2(showsNumber(shownTexts(page), count), qPrintable(shownTexts(page).join(u'|')));
    }

    void aRefreshKeepsTheFieldBeingTyped_data() {
        QTest::addColumn<VeltoSection>("section");
        QTest::addColumn<QString>("field");
        QTest::newRow("home search") << VeltoSection::home << QStringLiteral("homeSearch");
        QTest::newRow("till search") << VeltoSection::caja << QStringLiteral("cajaSearch");
        QTest::newRow("customer search") << VeltoSection::clientes << QStringLiteral("customerSearch");
    }

    void aRefreshKeepsTheFieldBeingTyped() {
        QFETCH(VeltoSection, section);
        QFETCH(QString, field);
        ShellScene scene(UserRole::admin, 1200);
        scene.store().setSection(section);
        scene.app->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(scene.app.get()));
        auto* typed = scene.shell().pageOf(section)->findChild<QLineEdit*>(field);
        QTest::mouseClick(typed, Qt::LeftButton);
        for (const char key : {'p', 'a'})
            QTest::keyClick(typed, key);
        // Moves the cursor from 2 to 1 without selecting. Setting a line edit's text anew puts the
        // cursor at the end, so a refresh that rewrote the same "pa" would still be caught by its
        // position.
        typed->cursorBackward(false);
        QVERIFY(typed->hasFocus());
        // Both kinds of record are added while the field has the focus, so the page has to cope
        // with a customer change and a catalogue change in a row.
        applyChange(scene.store(), Change::customer);
        applyChange(scene.store(), Change::article);
        QVERIFY(typed->hasFocus());
        QCOMPARE(typed->text(), QStringLiteral("pa"));
        QCOMPARE(typed->cursorPosition(), 1);
    }

    void theThemeStartsDarkAndToggles() {
        ShellScene scene(UserRole::admin, 1200);
        QVERIFY(scene.theme.isDark());
        QVERIFY(VeltoTheme::of(scene.app.get()).isDark());
        auto* button = scene.shell().findChild<QToolButton*>(QStringLiteral("themeButton"));
        // The tooltip names the theme a click would switch to, not the current one: "Modo claro"
        // while it is dark.
        QCOMPARE(button->toolTip(), QStringLiteral("Modo claro"));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!VeltoTheme::of(scene.app.get()).isDark());
        // Looked up again so that the check holds whether or not the toggle replaced the button.
        button = scene.shell().findChild<QToolButton*>(QStringLiteral("themeButton"));
        QCOMPARE(button->toolTip(), QStringLiteral("Modo oscuro"));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(scene.theme.isDark());
        QVERIFY(VeltoTheme::of(scene.app.get()).isDark());
    }

    void signInStaysDarkInTheLightTheme() {
        ShellScene scene(UserRole::admin, 1200);
        // The theme starts dark, so one toggle makes the application light before the sign-in page
        // appears.
        scene.theme.toggle();
        scene.store().lock();
        QCOMPARE(scene.shell().mode(), Mode::signIn);
        auto* signIn = scene.shell().findChild<LoginPage*>();
        QVERIFY(signIn != nullptr);
        QVERIFY(!VeltoTheme::of(scene.app.get()).isDark());
        QVERIFY(VeltoTheme::of(signIn).isDark());
        const auto* title = signIn->findChild<QLabel*>();
        QVERIFY(title != nullptr);
        // Lightness runs from 0 to 255, so a value above 128 means light text, as a dark
        // background needs.
        QCOMPARE(title->palette().color(QPalette::WindowText).lightness() > 128, true);
        // Waits until the label named themeFade is gone, so that it does not end up in the
        // picture.
        QTRY_VERIFY(scene.app->findChild<QLabel*>(QStringLiteral("themeFade")) == nullptr);
        test::saveShots(*scene.app, QStringLiteral("shell-sign-in"));
    }

    void enterChoosesTheFocusedSection() {
        ShellScene scene(UserRole::admin, 1200);
        scene.tile(VeltoSection::caja)->setFocus();
        // Return is tried on the side menu and the keypad's Enter on the bottom bar, as Qt reports
        // them as two different keys.
        QTest::keyClick(scene.tile(VeltoSection::caja), Qt::Key_Return);
        QCOMPARE(scene.store().state().section, VeltoSection::caja);

        scene.resize(600);
        scene.destination(VeltoSection::clientes)->setFocus();
        QTest::keyClick(scene.destination(VeltoSection::clientes), Qt::Key_Enter);
        QCOMPARE(scene.store().state().section, VeltoSection::clientes);
        QCOMPARE(scene.shell().currentPage(), scene.shell().pageOf(VeltoSection::clientes));
    }

    void theBusinessTileOpensAPageEscapeCloses() {
        ShellScene scene(UserRole::admin, 1200);
        QTest::mouseClick(scene.shell().findChild<QToolButton*>(QStringLiteral("businessTile")),
                          Qt::LeftButton);
        QCOMPARE(scene.app->navigator().depth(), 1);
        QTest::keyClick(scene.app->navigator().top(), Qt::Key_Escape);
        // Retried because the page may leave the navigator some time after the key press.
        QTRY_COMPARE(scene.app->navigator().depth(), 0);
    }
};

// The class uses Q_OBJECT inside a source file, so the moc output for it is included right after
// this line, once the class is fully defined.
VELTO_TEST(VeltoShellTest)
#include "tst_velto_shell.moc"
