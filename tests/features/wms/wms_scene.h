/*
 * Puts warehouse UI in a real, active window over a temporary store, so that tests can drive it
 * with clicks and keys and read the outcome. A test puts records and settings into the fixture,
 * calls start() once, then finds widgets by object name, acts on them and checks the message bar
 * or the store. WmsScene shows the whole hub with its navigator, PageScene a single page
 * constructed from the store. In both, page and bar are null until start() sets them, so message()
 * must not be called earlier.
 */
#pragma once

#include "core/clock.h"
#include "features/wms/adjust_tab.h"
#include "features/wms/hub_list_tabs.h"
#include "features/wms/wms_hub_page.h"
#include "support/business_records.h"
#include "support/domain_metatypes.h"
#include "support/screen_shots.h"
#include "support/store_fixtures.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/responsive_dialog.h"
#include "widgets/switched_pages.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace velto::test {

// Noon of the day the warehouse tests live in.
inline const DateTime wmsNow = DateTime::local(2026, 3, 2, 12, 0);

inline Warehouse warehouseNamed(const QString& id, const QString& name, bool active = true,
                                bool isDefault = false) {
    return Warehouse{.id = id, .name = name, .active = active, .isDefault = isDefault};
}

inline WarehouseLocation locationIn(const QString& id, const QString& warehouseId, bool isDefault = true) {
    return WarehouseLocation{
        .id = id, .warehouseId = warehouseId, .name = QStringLiteral("General"), .isDefault = isDefault};
}

inline StockBalance balanceAt(const QString& itemId, const QString& warehouseId, const QString& locationId,
                              double qty) {
    // The id is built from the three keys, so two balances for the same item, warehouse and
    // location have the same id, and put() would write both under it.
    return StockBalance{.id = StockBalance::keyFor(itemId, warehouseId, locationId),
                        .itemId = itemId,
                        .warehouseId = warehouseId,
                        .locationId = locationId,
                        .qty = qty};
}

// The warehouse hub in a window with its navigator and message bar, over a store on a temporary
// database, "now" fixed at wmsNow. Records go into the database before start().
struct WmsScene {
    // Declared first, so the time is fixed before the fixture and window are made and stays fixed
    // until both are gone. The window comes after the fixture and is destroyed before it, so the
    // page goes before the fixture its store came from.
    ScopedNow clock{wmsNow};
    StoreFixture fixture;
    QWidget window;
    MessageBar* bar = nullptr;
    WmsHubPage* page = nullptr;

    template <typename Record> void put(const QString& storeName, const Record& record) const {
        fixture.put(storeName, record.id, record.toMap());
    }
    void put(const CatalogItem& item) const { put(QStringLiteral("items"), item); }
    void kind(BusinessKind kind) const { fixture.putSetting("business_kind", businessKindNames.name(kind)); }
    void preparesProducts(bool on) const {
        fixture.putSetting("prepares_products", on ? QStringLiteral("1") : QStringLiteral("0"));
    }

    [[nodiscard]] bool start(UserRole role = UserRole::admin, QSize size = {900, 720}) {
        // The fixture starts first because store() dereferences fixture.store, and the sign-in
        // comes before the page so that the page is built with the role already set.
        fixture.start();
        store().signIn(role);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* navigator = new PageNavigator(&window);
        layout->addWidget(navigator);
        page = new WmsHubPage(store(), navigator);
        navigator->setBase(page);
        bar = new MessageBar(window);
        window.resize(size);
        window.show();
        window.activateWindow();
        // False when the window does not become active within the default five seconds; typing and
        // focus depend on an active window.
        return QTest::qWaitForWindowActive(&window);
    }

    TestStore& store() { return *fixture.store; }
    template <typename T = QWidget> T* find(const QString& name) const { return window.findChild<T*>(name); }
    SwitchedPages* tabs() const { return find<SwitchedPages>(QStringLiteral("wmsTabs")); }
    QString message() const { return bar->currentText(); }

    // Makes the named tab the current one with a click on its segment; false when the hub has none of
    // that name.
    bool openTab(const QString& title) const {
        for (int index = 0; index < tabs()->count(); ++index) {
            if (tabs()->title(index) == title) {
                // Segment buttons are named by index, so the tab at index 2 is clicked through
                // wmsTabsSegment2.
                QTest::mouseClick(find<QPushButton>(QStringLiteral("wmsTabsSegment%1").arg(index)),
                                  Qt::LeftButton);
                QCoreApplication::processEvents();
                return true;
            }
        }
        return false;
    }
    template <typename Tab> Tab* tab(const QString& title) const {
        // Null both when no tab has the title and when the page shown is not a Tab.
        return openTab(title) ? qobject_cast<Tab*>(tabs()->currentPage()) : nullptr;
    }
    AdjustTab* adjust() const {
        return openTab(QStringLiteral("Ajustes")) ? find<AdjustTab>("adjustTab") : nullptr;
    }

    ResponsiveDialog* dialog(const QString& name) const {
        // The dialog must exist by now: only its becoming visible is waited for, up to five
        // seconds by default.
        auto* shown = find<ResponsiveDialog>(name);
        if (shown == nullptr || !QTest::qWaitFor([shown] { return shown->isVisible(); }))
            return nullptr;
        return shown;
    }
    // Replaces the text of a QLineEdit or a QPlainTextEdit, the two kinds of field it takes. The
    // line edit is emptied with keys as well, so it emits textEdited as for a user; typing 5 over
    // 10 leaves 5, not 105.
    static void type(QWidget* field, const QString& text) {
        if (auto* line = qobject_cast<QLineEdit*>(field)) {
            line->setFocus();
            line->selectAll();
            QTest::keyClick(line, Qt::Key_Backspace);
            QTest::keyClicks(line, text);
            return;
        }
        auto* lines = qobject_cast<QPlainTextEdit*>(field);
        lines->clear();
        QTest::keyClicks(lines, text);
    }
    static void press(QWidget* dialog, const QString& text) {
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == text) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        // QFAIL returns from press() only: the test is marked failed, but the caller runs on.
        QFAIL(qPrintable(QStringLiteral("no button %1").arg(text)));
    }
    void click(const QString& buttonName) const {
        QTest::mouseClick(find<QPushButton>(buttonName), Qt::LeftButton);
    }
};

// One page built from the store alone, in a window with its message bar, "now" fixed at wmsNow.
template <typename Page> struct PageScene {
    ScopedNow clock{wmsNow};
    StoreFixture fixture;
    QWidget window;
    MessageBar* bar = nullptr;
    Page* page = nullptr;

    template <typename Record> void put(const QString& storeName, const Record& record) const {
        fixture.put(storeName, record.id, record.toMap());
    }

    [[nodiscard]] bool start(UserRole role = UserRole::admin, QSize size = {900, 720}) {
        fixture.start();
        store().signIn(role);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new Page(store());
        // The layout makes window the page's parent, and the window then deletes it.
        layout->addWidget(page);
        bar = new MessageBar(window);
        window.resize(size);
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    TestStore& store() { return *fixture.store; }
    template <typename T = QWidget> T* find(const QString& name) const { return window.findChild<T*>(name); }
    QString message() const { return bar->currentText(); }
    // The bar's message once one shows, and the bar emptied for the next.
    QString takeMessage() const {
        // An empty result means that no message showed within five seconds.
        if (!QTest::qWaitFor([this] { return !bar->currentText().isEmpty(); }))
            return {};
        const QString text = bar->currentText();
        bar->hideCurrent();
        return text;
    }
};

} // namespace velto::test
