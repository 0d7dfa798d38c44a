#include "app/nav_tile.h"
#include "app/velto_app.h"
#include "app/velto_shell.h"
#include "core/clock.h"
#include "features/citas/citas_page.h"
#include "features/citas/reservation_calendar.h"
#include "features/citas/timeline_body.h"
#include "features/citas/timeline_view.h"
#include "features/cotizaciones/cotizaciones_page.h"
#include "features/oportunidades/opportunity_editor_page.h"
#include "features/pervia/pervia_orb.h"
#include "support/business_records.h"
#include "support/domain_metatypes.h"
#include "support/screen_shots.h"
#include "support/shown_dialog.h"
#include "support/store_fixtures.h"
#include "theme/velto_theme_controller.h"
#include "widgets/labels/read_figure.h"
#include "widgets/page_navigator.h"
#include "widgets/responsive_dialog.h"
#include "widgets/switched_pages.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QtTest>

using namespace velto;

namespace orb_clearance_test {

// How the page under the orb came to show.
enum class Way {
    // A tap on each section of the side menu in turn.
    menu,
    // Each section reached through the menu in a window of another size, then the window resized.
    resizedAfter,
    // "A caja" on a quote, the quotes page lying over the shell.
    quote,
    // "Cobrar" on an appointment, the calendar lying over the shell.
    appointment,
    // "Pasar a caja" in the opportunity editor, lying over the shell.
    opportunityEditor,
    // An opportunity of the ticket's customer taken from the till itself.
    ticketOpportunity,
};

const DateTime sceneNow = DateTime::local(2026, 3, 2, 10, 0);

// The demonstration business, run as a business of `kind`, with a purchase being prepared and an opportunity
// with lines besides, in the whole application of the given size, side menu and theme.
struct OrbScene {
    ScopedNow clock{sceneNow};
    test::StoreFixture fixture;
    VeltoThemeController theme;
    std::unique_ptr<VeltoApp> app;

    OrbScene(QSize window, bool sideMenuOpen, bool dark, BusinessKind kind) {
        fixture.seedDemoData = true;
        fixture.start();
        store().signIn(UserRole::admin);
        store().setBusinessKind(kind);
        PurchasePlan plan(QStringLiteral("plan-1"), sceneNow, {}, QStringLiteral("manual"));
        store().savePurchasePlan(plan);
        SalesOpportunity opportunity = test::opportunityOf(QStringLiteral("op-1"), customerId());
        opportunity.title = QStringLiteral("Surtido de la semana");
        // Sold without counting stock, so the till takes it whatever the stock.
        CatalogItem item =
            test::articleOfKind(QStringLiteral("a-surtido"), QStringLiteral("Surtido"), BusinessKind::retail);
        item.price = 85;
        item.stockMode = StockMode::none;
        store().saveItem(item);
        QuoteLine line;
        line.itemId = item.id;
        line.name = item.name;
        line.qty = 2;
        line.unitPrice = item.price;
        opportunity.lines = {line};
        store().saveOpportunity(opportunity);
        // Orders on record, so the purchases page lists some below its other parts.
        for (const QString& id : {QStringLiteral("po-1"), QStringLiteral("po-2")}) {
            PurchaseOrder order = test::orderOf(id, item.id, PurchaseOrderStatus::sent);
            order.supplierName = QStringLiteral("Proveedor ") + id;
            order.total = 1250;
            store().savePurchaseOrder(order);
        }
        app = std::make_unique<VeltoApp>(store(), theme);
        app->resize(window);
        app->show();
        emit store().changed();
        settle();
        if (theme.isDark() != dark)
            theme.toggle();
        if (shell().sideNavExpanded() != sideMenuOpen)
            QTest::mouseClick(shell().findChild<QAbstractButton*>(QStringLiteral("navToggle")),
                              Qt::LeftButton);
        settle();
    }

    test::TestStore& store() { return *fixture.store; }
    VeltoShell& shell() { return app->shell(); }
    QString customerId() { return store().lists().customers.front().id; }

    static void settle() {
        for (int round = 0; round < 6; ++round)
            QCoreApplication::processEvents();
    }
    void resize(QSize window) {
        app->resize(window);
        settle();
    }
    void push(QWidget* page) {
        app->navigator().push(page, page->windowTitle());
        settle();
    }
    ResponsiveDialog* dialog(const QString& name) { return test::shownDialog(*app, name); }
    static bool press(QWidget& within, const QString& text) {
        for (QPushButton* button : within.findChildren<QPushButton*>()) {
            if (button->text() == text && button->isVisible()) {
                QTest::mouseClick(button, Qt::LeftButton);
                settle();
                return true;
            }
        }
        return false;
    }
    bool atTheTill() {
        return QTest::qWaitFor(
            [this] {
                return store().state().section == VeltoSection::caja && app->navigator().depth() == 0 &&
                       shell().currentPage() != nullptr && shell().currentPage()->isVisible();
            },
            2000);
    }
};

// What shows of `widget` within its window: its rectangle cut by every widget it lies in.
QRect shownPart(const QWidget& widget) {
    const QWidget* window = widget.window();
    QRect part(widget.mapTo(window, QPoint(0, 0)), widget.size());
    for (const QWidget* up = widget.parentWidget(); up != nullptr && up != window; up = up->parentWidget())
        part &= QRect(up->mapTo(window, QPoint(0, 0)), up->size());
    return part;
}

bool isControl(const QWidget& widget) {
    return qobject_cast<const QAbstractButton*>(&widget) != nullptr ||
           qobject_cast<const QLineEdit*>(&widget) != nullptr ||
           qobject_cast<const QComboBox*>(&widget) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr ||
           qobject_cast<const QTextEdit*>(&widget) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(&widget) != nullptr;
}

// A figure the user reads: one the page marks, or a label showing an amount of money.
bool isFigure(const QWidget& widget) {
    static const QRegularExpression money(QStringLiteral("\\$\\s?\\d"));
    const auto* label = qobject_cast<const QLabel*>(&widget);
    return isReadFigure(widget) || (label != nullptr && money.match(label->text()).hasMatch());
}

QString described(const QWidget& widget, const QRect& part) {
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        text = button->text();
    else if (const auto* label = qobject_cast<const QLabel*>(&widget))
        text = label->text();
    return QStringLiteral("%1 %2 \"%3\" at %4,%5 %6x%7")
        .arg(QString::fromLatin1(widget.metaObject()->className()), widget.objectName(),
             text.left(30).replace(QLatin1Char('\n'), QLatin1Char(' ')))
        .arg(part.x())
        .arg(part.y())
        .arg(part.width())
        .arg(part.height());
}

// What the orb covers on the page shown: each enabled control, each figure and, with `lastRows`, the
// last row of each list and the last card of each scrolled page; and the last row a list cuts off.
QStringList coveredByOrb(VeltoShell& shell, bool lastRows) {
    const auto* orb = shell.findChild<PerviaOrb*>();
    QWidget* page = shell.currentPage();
    if (orb == nullptr || !orb->isVisible() || page == nullptr)
        return {QStringLiteral("no orb over a page")};
    const QRect taken = shownPart(*orb);
    QStringList covered;
    for (const QWidget* widget : page->findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        const QRect part = shownPart(*widget);
        if ((isControl(*widget) && widget->isEnabled()) || isFigure(*widget)) {
            if (part.intersects(taken))
                covered.append(described(*widget, part));
        }
        // What a page that scrolls shows at its end: its cards, or all of it where it draws itself.
        const auto* scrolled = qobject_cast<const QScrollArea*>(widget);
        if (lastRows && scrolled != nullptr && scrolled->widget() != nullptr &&
            scrolled->verticalScrollBar()->maximum() > 0) {
            const QWidget& content = *scrolled->widget();
            const QRect used = content.childrenRect().isEmpty() ? content.rect() : content.childrenRect();
            const QRect usedShown = QRect(content.mapTo(shell.window(), used.topLeft()), used.size()) &
                                    shownPart(*scrolled->viewport());
            if (usedShown.intersects(taken))
                covered.append(QStringLiteral("end of ") + described(*scrolled, usedShown));
        }
        const auto* view = qobject_cast<const QAbstractItemView*>(widget);
        if (!lastRows || view == nullptr || view->model() == nullptr)
            continue;
        const int rows = view->model()->rowCount(view->rootIndex());
        if (rows == 0)
            continue;
        const QRect last = view->visualRect(view->model()->index(rows - 1, 0, view->rootIndex()));
        // A list that shows all its rows and never scrolls itself leaves no way to bring a cut row in.
        if (qobject_cast<const QHeaderView*>(view) == nullptr &&
            view->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
            !view->viewport()->rect().contains(last))
            covered.append(QStringLiteral("last row cut off in ") + described(*view, shownPart(*view)));
        const QRect lastShown = QRect(view->viewport()->mapTo(shell.window(), last.topLeft()), last.size()) &
                                shownPart(*view->viewport());
        if (lastShown.intersects(taken))
            covered.append(QStringLiteral("last row of ") + described(*view, lastShown));
    }
    return covered;
}

// Scrolls every list and scrolled page of the page shown to its end, again while an end grows as the
// page settles.
void scrollToEnds(VeltoShell& shell) {
    for (int round = 0; round < 3; ++round) {
        bool moved = false;
        for (QAbstractScrollArea* area : shell.currentPage()->findChildren<QAbstractScrollArea*>()) {
            QScrollBar* bar = area->verticalScrollBar();
            if (area->isVisible() && bar->value() != bar->maximum()) {
                bar->setValue(bar->maximum());
                moved = true;
            }
        }
        OrbScene::settle();
        if (!moved)
            return;
    }
}

QString caseName(const QString& where, QSize window) {
    return QStringLiteral("%1-%2x%3").arg(where).arg(window.width()).arg(window.height());
}

// Checks the page shown as it came, then with its lists at their ends; each fault is named with `where`.
void checkPage(OrbScene& scene, const QString& where, QStringList& faults) {
    for (const QString& covered : coveredByOrb(scene.shell(), false))
        faults.append(where + QStringLiteral(": ") + covered);
    test::saveShots(*scene.app, QStringLiteral("orb-") + where);
    scrollToEnds(scene.shell());
    for (const QString& covered : coveredByOrb(scene.shell(), true))
        faults.append(where + QStringLiteral(" at the end: ") + covered);
}

// Chooses each further tab of the page shown by its segment and checks it.
void checkEveryTab(OrbScene& scene, const QString& where, QStringList& faults) {
    for (SwitchedPages* tabs : scene.shell().currentPage()->findChildren<SwitchedPages*>()) {
        if (!tabs->isVisible())
            continue;
        for (int index = 1; index < tabs->count(); ++index) {
            QAbstractButton* segment = nullptr;
            for (QAbstractButton* button : tabs->findChildren<QAbstractButton*>()) {
                if (button->text() == tabs->title(index) && button->isVisible())
                    segment = button;
            }
            if (segment == nullptr) {
                faults.append(where + QStringLiteral(": no segment ") + tabs->title(index));
                continue;
            }
            QTest::mouseClick(segment, Qt::LeftButton);
            OrbScene::settle();
            checkPage(scene, where + QStringLiteral("-") + tabs->objectName() + QString::number(index),
                      faults);
        }
    }
}

// Shows each section in turn, by a tap on its side menu tile where it has one, and checks its page and
// its tabs, the window first resized to `window` where the scene started at another size.
void checkEverySection(OrbScene& scene, QSize window, QStringList& faults) {
    const std::vector<VeltoSection> sections = scene.store().navSections();
    if (sections.size() < 6)
        faults.append(QStringLiteral("only %1 sections").arg(sections.size()));
    for (const VeltoSection section : sections) {
        const QString name = QStringLiteral("navTile-%1").arg(static_cast<int>(section));
        auto* tile = scene.shell().findChild<NavTile*>(name);
        if (tile != nullptr && tile->isVisible())
            QTest::mouseClick(tile, Qt::LeftButton);
        else
            scene.store().setSection(section);
        scene.settle();
        if (scene.app->size() != window)
            scene.resize(window);
        const QString where = caseName(QStringLiteral("section%1").arg(static_cast<int>(section)), window);
        checkPage(scene, where, faults);
        checkEveryTab(scene, where, faults);
    }
}

// The register brought up by charging a quote, an appointment or an opportunity, as the cashier does.
bool chargeInto(OrbScene& scene, Way way) {
    switch (way) {
    case Way::quote: {
        auto* page = new CotizacionesPage(scene.store());
        scene.push(page);
        auto* charge = page->findChild<QPushButton*>(QStringLiteral("quoteCharge"));
        if (charge == nullptr)
            return false;
        QTest::mouseClick(charge, Qt::LeftButton);
        ResponsiveDialog* dialog = scene.dialog(QStringLiteral("chargeQuoteDialog"));
        return dialog != nullptr && OrbScene::press(*dialog, QStringLiteral("A caja"));
    }
    case Way::appointment: {
        auto* page = new CitasPage(scene.store(), {});
        scene.push(page);
        TimelineView& timeline = page->calendar().timelineView();
        const TimelineBody& body = timeline.body();
        const QString booked = scene.store().lists().appointments.front().id;
        for (int column = 0; column < body.dayCount(); ++column) {
            for (const PlacedBlock& block : body.blocksOf(column)) {
                if (block.appointment->id != booked)
                    continue;
                const QPoint middle = block.rect.translated(body.columnLeft(column), 0).center().toPoint();
                timeline.verticalScroll().ensureVisible(middle.x(), middle.y());
                OrbScene::settle();
                QTest::mouseClick(&timeline.body(), Qt::LeftButton, {}, middle);
                ResponsiveDialog* dialog = scene.dialog(QStringLiteral("appointmentPreview"));
                return dialog != nullptr && OrbScene::press(*dialog, QStringLiteral("Cobrar"));
            }
        }
        return false;
    }
    case Way::opportunityEditor: {
        const SalesOpportunity* opportunity = nullptr;
        for (const SalesOpportunity& kept : scene.store().lists().opportunities) {
            if (!kept.lines.empty())
                opportunity = &kept;
        }
        if (opportunity == nullptr)
            return false;
        OpportunityEditorPage* editor =
            pushOpportunityEditor(scene.shell(), scene.store(), *opportunity, opportunity->customerId);
        OrbScene::settle();
        auto* charge = editor->window()->findChild<QAbstractButton*>(QStringLiteral("opportunityCharge"));
        if (charge == nullptr || !charge->isVisible())
            return false;
        QTest::mouseClick(charge, Qt::LeftButton);
        OrbScene::settle();
        return true;
    }
    case Way::ticketOpportunity: {
        scene.store().setSection(VeltoSection::caja);
        scene.store().selectTicketCustomer(scene.store().lists().customers.front());
        OrbScene::settle();
        auto* recover =
            scene.shell().currentPage()->findChild<QAbstractButton*>(QStringLiteral("recoverOpportunity"));
        if (recover == nullptr)
            return false;
        QTest::mouseClick(recover, Qt::LeftButton);
        ResponsiveDialog* picker = scene.dialog(QStringLiteral("opportunityPicker"));
        if (picker == nullptr)
            return false;
        auto* list = picker->findChild<QListWidget*>(QStringLiteral("opportunityList"));
        if (list == nullptr || list->count() == 0)
            return false;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        OrbScene::settle();
        return !scene.store().state().ticket.cart.empty();
    }
    case Way::menu:
    case Way::resizedAfter:
        break;
    }
    return false;
}

} // namespace orb_clearance_test

using namespace orb_clearance_test;

Q_DECLARE_METATYPE(orb_clearance_test::Way)

class OrbClearanceTest : public QObject {
    Q_OBJECT

private slots:
    // The assistant's orb floats over the section pages; wherever it stands, the controls and the figures
    // of the page shown stay in sight, and the end of every list can be scrolled clear of it.
    void theOrbLeavesEveryControlAndFigureInSight_data() {
        QTest::addColumn<Way>("way");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("sideMenuOpen");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QSize>("arrivedAt");
        QTest::addColumn<BusinessKind>("kind");
        const QSize small(800, 600);
        const QSize laptop(1200, 768);
        const QSize common(1366, 768);
        const QSize large(1920, 1080);
        const auto row = [](const char* name, Way way, QSize window, bool sideMenuOpen, bool dark,
                            std::optional<QSize> arrivedAt = std::nullopt,
                            BusinessKind kind = BusinessKind::retail) {
            QTest::newRow(name) << way << window << sideMenuOpen << dark << arrivedAt.value_or(window)
                                << kind;
        };
        row("menu 800x600 collapsed", Way::menu, small, false, false);
        row("menu 800x600 open", Way::menu, small, true, true);
        row("menu 1200x768 collapsed", Way::menu, laptop, false, true);
        row("menu 1200x768 open", Way::menu, laptop, true, false);
        row("menu 1366x768 collapsed", Way::menu, common, false, false);
        row("menu 1366x768 open", Way::menu, common, true, true);
        row("menu 1920x1080 open", Way::menu, large, true, false);
        row("menu 1920x1080 collapsed", Way::menu, large, false, true);
        // A salon keeps an agenda among its sections.
        row("salon 1366x768 collapsed", Way::menu, common, false, false, std::nullopt, BusinessKind::salon);
        row("salon 800x600 open", Way::menu, small, true, true, std::nullopt, BusinessKind::salon);
        row("resized to 800x600", Way::resizedAfter, small, false, true, common);
        row("resized to 1920x1080", Way::resizedAfter, large, true, false, small);
        row("resized to 1200x768", Way::resizedAfter, laptop, false, false, large);
        row("quote 1200x768 collapsed", Way::quote, laptop, false, true);
        row("quote 800x600", Way::quote, small, false, false);
        row("quote 1366x768 open", Way::quote, common, true, false);
        row("quote 1920x1080", Way::quote, large, true, true);
        row("appointment 1200x768 collapsed", Way::appointment, laptop, false, true);
        row("appointment 800x600", Way::appointment, small, false, false);
        row("appointment 1366x768 open", Way::appointment, common, true, false);
        row("pasar a caja 1200x768 collapsed", Way::opportunityEditor, laptop, false, false);
        row("pasar a caja 800x600", Way::opportunityEditor, small, true, true);
        row("pasar a caja 1920x1080", Way::opportunityEditor, large, false, false);
        row("ticket opportunity 1200x768 collapsed", Way::ticketOpportunity, laptop, false, true);
        row("ticket opportunity 1366x768 open", Way::ticketOpportunity, common, true, false);
    }

    void theOrbLeavesEveryControlAndFigureInSight() {
        QFETCH(Way, way);
        QFETCH(QSize, window);
        QFETCH(bool, sideMenuOpen);
        QFETCH(bool, dark);
        QFETCH(QSize, arrivedAt);
        QFETCH(BusinessKind, kind);
        OrbScene scene(arrivedAt, sideMenuOpen, dark, kind);
        QStringList faults;
        if (way == Way::menu || way == Way::resizedAfter) {
            checkEverySection(scene, window, faults);
        } else {
            QVERIFY(chargeInto(scene, way));
            QVERIFY(scene.atTheTill());
            QVERIFY(!scene.store().state().ticket.cart.empty());
            checkPage(scene, caseName(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'), window),
                      faults);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The line a cashier just added shows whole, clear of the orb, with no scrolling of their own, however
    // many lines the ticket holds; and the lines never run off sideways.
    void aLineJustAddedShowsClearOfTheOrb_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<bool>("sideMenuOpen");
        QTest::newRow("1200x768 collapsed") << QSize(1200, 768) << false;
        QTest::newRow("1366x768 open") << QSize(1366, 768) << true;
    }
    void aLineJustAddedShowsClearOfTheOrb() {
        QFETCH(QSize, window);
        QFETCH(bool, sideMenuOpen);
        OrbScene scene(window, sideMenuOpen, false, BusinessKind::retail);
        scene.store().setSection(VeltoSection::caja);
        OrbScene::settle();
        auto* lines = scene.shell().currentPage()->findChild<QListView*>(QStringLiteral("ticketLines"));
        const auto* orb = scene.shell().findChild<PerviaOrb*>();
        QVERIFY(lines != nullptr && orb != nullptr);
        int added = 0;
        for (const CatalogItem& item : scene.store().lists().items) {
            if (!item.active || item.kind == ItemKind::service)
                continue;
            try {
                scene.store().addToCart(item);
            } catch (const StateError&) {
                continue;
            }
            OrbScene::settle();
            ++added;
            const int rows = lines->model()->rowCount();
            const QRect last = lines->visualRect(lines->model()->index(rows - 1, 0));
            const QRect lastShown =
                QRect(lines->viewport()->mapTo(lines->window(), last.topLeft()), last.size());
            QVERIFY2(shownPart(*lines->viewport()).contains(lastShown),
                     qPrintable(QStringLiteral("line %1 out of sight").arg(rows)));
            QVERIFY2(!lastShown.intersects(shownPart(*orb)),
                     qPrintable(QStringLiteral("line %1 under the orb").arg(rows)));
            QVERIFY(!lines->horizontalScrollBar()->isVisible());
        }
        QVERIFY2(added >= 9, qPrintable(QStringLiteral("only %1 lines").arg(added)));
    }
};

VELTO_TEST(OrbClearanceTest)
#include "tst_orb_clearance.moc"
