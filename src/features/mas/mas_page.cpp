/*
 * Builds the menu page and rebuilds all its rows when the store or the theme reports a change. A
 * rebuild notes the focus and scroll position, discards the old rows, creates new ones from the
 * menu catalogue by kind, and then puts position and focus back. Rows are recognised across
 * rebuilds by object name alone, so those names must stay stable. The user's choices go out to the
 * dispatcher, the store or the theme controller.
 */
#include "features/mas/mas_page.h"

#include "data/store/velto_store.h"
#include "features/mas/menu_rows.h"
#include "theme/material_icons.h"
#include "theme/velto_theme_controller.h"
#include "widgets/guarded_action.h"
#include "widgets/scroll_page.h"
#include "widgets/shown_refresh.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace velto {

// The store and the theme are kept as references and must outlive the page.
MasPage::MasPage(VeltoStore& store, VeltoThemeController& theme, Dispatch dispatch, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , theme(theme)
    , dispatch(std::move(dispatch))
    , scroll(new QScrollArea(this)) {
    setObjectName(QStringLiteral("masPage"));
    auto* heading = new QLabel(QStringLiteral("Más"), this);
    heading->setObjectName(QStringLiteral("masTitle"));
    heading->setProperty("veltoRole", QStringLiteral("pageTitle"));
    scroll->setObjectName(QStringLiteral("masScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget(scroll);
    rows = new QVBoxLayout(list);
    rows->setContentsMargins(16, 0, 16, 24);
    rows->setSpacing(8);
    scroll->setWidget(list);
    keepEndClearOfFloats(*scroll, *list);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* titleBar = new QHBoxLayout;
    titleBar->setContentsMargins(24, 20, 24, 8);
    titleBar->addWidget(heading);
    column->addLayout(titleBar);
    column->addWidget(scroll, 1);
    // The first fill and both signals share one wrapper around rebuild. With the page as context,
    // the connections end when it is destroyed.
    const auto follow = refreshWhenShown(*this, [this] { rebuild(); });
    connect(&store, &VeltoStore::changed, this, follow);
    connect(&theme, &VeltoThemeController::changed, this, follow);
    follow();
}

QString MasPage::rowName(VeltoMenuItemId id) {
    return QStringLiteral("masRow-%1").arg(static_cast<int>(id));
}

void MasPage::rebuild() {
    // Must be read before the rows go: hiding the focused row moves the focus elsewhere.
    const FocusPlace focus = focusPlace();
    const int scrolled = scroll->verticalScrollBar()->value();
    // The list itself stays, so the scroll area keeps its position; the old rows go later, since the
    // row whose action led here may still be on the stack.
    while (QLayoutItem* item = rows->takeAt(0)) {
        // The closing stretch is an item without a widget, so only the item itself is deleted.
        if (QWidget* row = item->widget()) {
            row->hide();
            // Taken out of the list at once, so that restoreFocus cannot find the old row under
            // the name its successor also bears.
            row->setParent(nullptr);
            row->deleteLater();
        }
        // takeAt hands over the item, and deleting it does not delete the widget it held.
        delete item;
    }
    for (const VeltoMenuSection& group : buildVeltoOverflowMenu(store, true))
        addGroup(group);
    rows->addStretch(1);
    // Lay the new rows out now, so the scroll range is whole again before the position is put back.
    rows->activate();
    // Already true since the constructor; setting it again makes the scroll area fit the list and
    // work out its range anew.
    scroll->setWidgetResizable(true);
    // The bar clamps the value: a position of 300 in a menu whose range now ends at 200 becomes
    // 200.
    scroll->verticalScrollBar()->setValue(scrolled);
    restoreFocus(focus);
}

// Gives empty names when the focus is outside the rows. For a focused switch, row is the name of
// its menu row and inner is "menuSwitch"; for a focused card, which takes the focus itself, inner
// is empty.
MasPage::FocusPlace MasPage::focusPlace() const {
    const QWidget* list = scroll->widget();
    QWidget* focused = focusWidget();
    if (list == nullptr || focused == nullptr || !list->isAncestorOf(focused))
        return {};
    const QWidget* row = focused;
    // Ends for certain, because the check above made sure that the list is an ancestor.
    while (row->parentWidget() != list)
        row = row->parentWidget();
    return {row->objectName(), focused == row ? QString() : focused->objectName()};
}

void MasPage::restoreFocus(const FocusPlace& focus) {
    if (focus.row.isEmpty())
        return;
    QWidget* row = scroll->widget()->findChild<QWidget*>(focus.row, Qt::FindDirectChildrenOnly);
    // The entry may have left the menu, for instance after a change in the store; the focus then
    // stays where it is.
    if (row == nullptr)
        return;
    QWidget* inner = focus.inner.isEmpty() ? nullptr : row->findChild<QWidget*>(focus.inner);
    (inner != nullptr ? inner : row)->setFocus();
}

void MasPage::addGroup(const VeltoMenuSection& group) {
    auto* heading = new QLabel(group.title);
    heading->setObjectName(QStringLiteral("masGroupTitle"));
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 800;"));
    heading->setContentsMargins(4, 16, 4, 2);
    rows->addWidget(heading);
    // A widget added to a parent that is already visible stays hidden until shown, and a layout
    // skips hidden widgets, so the activate call in rebuild would leave it out.
    heading->show();
    for (const VeltoMenuItem& item : group.items) {
        QWidget* row = rowFor(item);
        row->setObjectName(rowName(item.id));
        rows->addWidget(row);
        row->show();
    }
}

QWidget* MasPage::rowFor(const VeltoMenuItem& item) {
    switch (item.kind) {
    case VeltoMenuItemKind::togglePreparesProducts:
        return productionRow(item);
    case VeltoMenuItemKind::theme:
        return themeRow(item);
    case VeltoMenuItemKind::deviceId: {
        auto* row = new MenuRow(item.icon, item.title, item.subtitle);
        // Relies on the object name that MenuRow gives its subtitle; the result is used unchecked,
        // so the two must change together. Selectable text lets the user copy the identifier.
        row->findChild<QLabel*>(QStringLiteral("menuSubtitle"))
            ->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return row;
    }
    case VeltoMenuItemKind::lock:
        return lockButton(item);
    case VeltoMenuItemKind::navigate:
        break;
    }
    auto* card = new MenuCard(item.icon, item.title, item.subtitle);
    // The entry is captured by copy, since the click comes long after the loop over the menu has
    // ended.
    connect(card, &MenuCard::chosen, this, [this, item] { dispatch(*this, item); });
    return card;
}

QWidget* MasPage::productionRow(const VeltoMenuItem& item) {
    auto* row = new SwitchRow(item.icon, item.title, item.subtitle);
    row->setOn(store.settings().preparesProducts);
    connect(row, &SwitchRow::flipped, this, [this, row](bool on) {
        runGuarded(*this, [this, on] { store.setPreparesProductsEnabled(on); });
        // Shows what the store holds after the attempt: if the user switched on and the setting is
        // still false, the switch goes back to off. If the change has already rebuilt the page,
        // this is the old row, whose deletion rebuild puts off.
        row->setOn(store.settings().preparesProducts);
    });
    return row;
}

QWidget* MasPage::themeRow(const VeltoMenuItem& item) {
    const bool dark = theme.isDark();
    // The icon shows the mode the switch leads to, the subtitle the mode in use. Both are fixed
    // here, so it takes a rebuild to change them.
    auto* row = new SwitchRow(dark ? QStringLiteral("light_mode") : QStringLiteral("dark_mode"), item.title,
                              dark ? QStringLiteral("Modo oscuro") : QStringLiteral("Modo claro"));
    row->setOn(dark);
    connect(row, &SwitchRow::flipped, &theme, &VeltoThemeController::toggle);
    return row;
}

QWidget* MasPage::lockButton(const VeltoMenuItem& item) {
    auto* button = new QPushButton(materialIcon(item.icon, theme.theme().colors.primary), item.title);
    button->setProperty("veltoRole", QStringLiteral("text"));
    button->setToolTip(item.subtitle);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this] { store.lock(); });
    return button;
}

} // namespace velto
