/*
 * Checks the ways into the tickets: the overflow menu and two home buttons must push the tickets
 * list, and a voided sale in the billing page must open its ticket sheet. The first two run in the
 * whole app and read the navigator's top page; the last needs only a window and a store, so it
 * uses the tickets scene.
 */
#include "features/config/facturacion_page.h"
#include "menu/velto_menu_catalog.h"
#include "navigation/velto_menu_actions.h"
#include "support/app_scene.h"
#include "tickets_scene.h"
#include "widgets/page_navigator.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace velto;

namespace {

// Searches all sections and returns the first match, or a default item when the menu doesn't offer
// the id.
VeltoMenuItem menuEntry(const VeltoStore& store, VeltoMenuItemId id) {
    for (const VeltoMenuSection& group : buildVeltoOverflowMenu(store, true)) {
        for (const VeltoMenuItem& item : group.items) {
            if (item.id == id)
                return item;
        }
    }
    return {};
}

// The page on top of the navigator: its title and its content's name.
QStringList topPage(const PageNavigator& navigator) {
    // With no page pushed the list is empty, so the caller's comparison fails with a readable
    // message instead of crashing.
    PushedPage* top = navigator.top();
    if (top == nullptr)
        return {};
    return {top->findChild<QLabel*>(QStringLiteral("pageTitle"))->text(), top->content()->objectName()};
}

} // namespace

class TicketOpenersTest : public QObject {
    Q_OBJECT

private slots:
    void theMenuEntryOpensTheList() {
        test::AppScene scene(UserRole::cashier);
        // A QCoro task starts at once and runs to its first suspension, so the page can be checked
        // right after the call. The task is kept because it ends only after the page is dismissed.
        const QCoro::Task<> done = handleVeltoMenuItem(scene.shell(), scene.store(), scene.theme,
                                                       menuEntry(scene.store(), VeltoMenuItemId::tickets));
        QCOMPARE(topPage(scene.app->navigator()), (QStringList{"Tickets", "ticketsPage"}));
        scene.app->navigator().top()->dismiss();
        QTRY_VERIFY(done.isReady());
    }

    void theHomeOpensTheList_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("shortcut") << "shortcutTickets";
        QTest::newRow("see all") << "seeAllSales";
    }

    void theHomeOpensTheList() {
        QFETCH(QString, button);
        test::AppScene scene(UserRole::cashier);
        scene.app->findChild<QPushButton*>(button)->click();
        QCOMPARE(topPage(scene.app->navigator()), (QStringList{"Tickets", "ticketsPage"}));
    }

    void aVoidedTicketOfTheCancellationsOpensItsSheet() {
        test::TicketsScene scene;
        Sale voided = test::ticketNumbered(12, 5, QStringLiteral("Pedro"));
        voided.voided = true;
        scene.put(voided);
        test::TestStore& store = scene.scene.start(UserRole::admin);
        // Owned by the scene's window through Qt's parent link, so the test doesn't delete it.
        auto* page = new FacturacionPage(store, &scene.scene.window);
        page->resize(scene.scene.window.size());
        page->show();
        // The button's name ends in the segment's number, taken from the enumerator so that
        // reordering the segments doesn't break the test.
        QTest::mouseClick(page->findChild<QPushButton*>(
                              QStringLiteral("facturacionSegment%1").arg(FacturacionPage::cancellations)),
                          Qt::LeftButton);

        // The row is named after the sale's id, "s-12" for ticket 12, and is a plain widget
        // without click(), hence the simulated mouse.
        QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("voidedSale-s-12")), Qt::LeftButton);

        ResponsiveDialog* sheet = scene.scene.dialog(QStringLiteral("ticketActionsSheet"));
        QVERIFY(sheet != nullptr);
        QCOMPARE(sheet->findChild<QLabel*>(QStringLiteral("responsiveDialogTitle"))->text(),
                 QStringLiteral("Ticket #12 anulado"));
        // An admin is signed in, so the missing button comes from the ticket being voided already,
        // not from the role.
        QVERIFY(sheet->findChild<QPushButton*>(QStringLiteral("ticketVoidButton")) == nullptr);
        sheet->reject();
    }
};

VELTO_TEST(TicketOpenersTest)
#include "tst_ticket_openers.moc"
