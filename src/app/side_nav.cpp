/*
 * Builds the side rail and keeps it in step with the store: a header, the business tile, a
 * scrolling list of sections and menu rows, and the lock button. show() compares the wanted
 * sections, the width and the menu's structure with what was last built; a difference replaces all
 * the rows, otherwise refresh() writes current texts and states into the existing ones. The rail
 * does not fold itself: its toggle only emits toggleRequested, and the new width comes in through
 * show(). Widgets found only in the expanded rail have null pointers when it is folded, which
 * refresh() checks.
 */
#include "app/side_nav.h"

#include "app/nav_tile.h"
#include "data/store/velto_store.h"
#include "features/mas/menu_rows.h"
#include "navigation/section_table.h"
#include "navigation/velto_menu_actions.h"
#include "theme/material_icons.h"
#include "theme/velto_theme_controller.h"
#include "widgets/guarded_action.h"
#include "widgets/icon_button.h"
#include "widgets/labels/elided_label.h"
#include "widgets/velto_brand.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace velto {

namespace {

IconButton* iconButton(const QString& name, const QString& icon, const QString& tip, QWidget* parent) {
    auto* button = new IconButton(icon, tip, parent);
    button->setObjectName(name);
    return button;
}

// Icon and tip name the mode a click leads to, not the current one: while dark, the button offers
// light.
QString themeIcon(bool dark) {
    return dark ? QStringLiteral("light_mode") : QStringLiteral("dark_mode");
}
QString themeTip(bool dark) {
    return dark ? QStringLiteral("Modo claro") : QStringLiteral("Modo oscuro");
}

} // namespace

SideNav::SideNav(VeltoStore& store, VeltoThemeController& theme, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , theme(theme) {
    setObjectName(QStringLiteral("sideNav"));
    setAttribute(Qt::WA_StyledBackground);
    // The layout starts empty, and rebuild() empties and refills this same one each time. No row
    // exists until the first show().
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
}

void SideNav::show(const std::vector<VeltoSection>& wanted, bool wide) {
    // The structure is compared last because it has to build the whole menu; an earlier difference
    // already settles that a rebuild is due.
    if (built && wanted == sections && wide == expanded && structureKey() == builtStructure) {
        refresh();
        return;
    }
    sections = wanted;
    expanded = wide;
    rebuild();
}

void SideNav::rebuild() {
    // Read before anything is replaced: scroll still points to the old area here, and the new one
    // starts at the top.
    const int scrolled = scroll != nullptr ? scroll->verticalScrollBar()->value() : 0;
    // The focus stays on the rebuilt row it was on: hiding the old one would pass it on to the next
    // control of the window.
    QWidget* focused = QApplication::focusWidget();
    const bool focusInside = focused != nullptr && isAncestorOf(focused);
    // The name is what survives the rebuild, since the widget itself does not. Rows therefore need
    // object names that are unique in the rail and the same from one build to the next.
    const QString focusedName = focusInside ? focused->objectName() : QString();
    if (focusInside)
        focused->clearFocus();
    // The old rows go later: the row whose switch or tap led here may still be on the stack.
    while (QLayoutItem* item = layout()->takeAt(0)) {
        // Detaching the old widgets is more than tidiness: they live on until their deferred
        // deletion, and as children they could still be found by findChild() below, under the same
        // names as their replacements.
        if (QWidget* old = item->widget()) {
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
        // takeAt() hands the item over to the caller. Deleting it does not delete the widget it
        // held.
        delete item;
    }
    tiles.clear();
    menuTiles.clear();
    // Reset here because the switch is made only when the rail is expanded and the menu offers it.
    // The pointers of the header, business tile and lock row are set in both branches of their
    // builders.
    preparesSwitch = nullptr;
    builtStructure = structureKey();
    setFixedWidth(expanded ? expandedWidth : collapsedWidth);

    auto* column = qobject_cast<QVBoxLayout*>(layout());
    column->setSpacing(4);
    // Folded, the rows take nearly the whole rail, so their first words show whole.
    const int side = expanded ? 8 : 4;
    column->setContentsMargins(side, 12, side, 12);
    column->addWidget(header());
    column->addWidget(businessTile());
    // The rows scroll under a line: a row cut at the top of the list never reads as part of the tile above.
    auto* listEdge = new QFrame(this);
    listEdge->setObjectName(QStringLiteral("sideNavListEdge"));
    listEdge->setProperty("veltoRole", QStringLiteral("divider"));
    column->addWidget(listEdge);

    scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sideNavScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Collapsed, the rail is too narrow to give a scroll bar room; the wheel and the keyboard still scroll.
    scroll->setVerticalScrollBarPolicy(expanded ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget(scroll);
    // The rows take the rail's width beside the scroll bar, never more: a long label is cut with an
    // ellipsis instead of running under the scroll bar.
    list->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 4, 0, 4);
    rows->setSpacing(2);
    for (const VeltoSection section : sections) {
        // "More" is held back wherever it stands in the list, to come last under its own heading,
        // after the menu groups.
        if (section == VeltoSection::more)
            continue;
        auto* tile = new NavTile(sectionIcon(section), sectionLabel(store, section), expanded, list);
        tile->setObjectName(QStringLiteral("navTile-%1").arg(static_cast<int>(section)));
        connect(tile, &NavTile::clicked, this, [this, section] { store.setSection(section); });
        rows->addWidget(tile);
        tiles[section] = tile;
    }
    addMenuGroups(*rows, list);
    if (std::find(sections.begin(), sections.end(), VeltoSection::more) != sections.end()) {
        addGroupHeader(*rows, QStringLiteral("Más"));
        auto* more = new NavTile(sectionIcon(VeltoSection::more), sectionLabel(store, VeltoSection::more),
                                 expanded, list);
        more->setObjectName(QStringLiteral("navTile-%1").arg(static_cast<int>(VeltoSection::more)));
        connect(more, &NavTile::clicked, this, [this] { store.setSection(VeltoSection::more); });
        rows->addWidget(more);
        tiles[VeltoSection::more] = more;
    }
    rows->addStretch(1);
    // Handed over only once it has its layout and rows; the scroll area then owns the list and
    // sizes it to its viewport.
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
    column->addWidget(lockRow());
    built = true;
    // The builders leave the business name, the user's name and the selection unset; this call
    // fills them in.
    refresh();
    scroll->verticalScrollBar()->setValue(scrolled);
    // A row that is not in the new build is simply not found, and the focus stays cleared.
    if (QWidget* again = focusedName.isEmpty() ? nullptr : findChild<QWidget*>(focusedName))
        again->setFocus(Qt::OtherFocusReason);
}

void SideNav::scrollToTop() {
    if (scroll != nullptr)
        scroll->verticalScrollBar()->setValue(0);
}

// Both forms name their toggle "navToggle", so someone folding the rail from the keyboard finds
// the focus on the new toggle after the rebuild.
QWidget* SideNav::header() {
    auto* box = new QWidget(this);
    if (expanded) {
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(6, 0, 0, 8);
        row->addWidget(new VeltoLogo(36, 142, box));
        row->addStretch(1);
        themeButton = iconButton(QStringLiteral("themeButton"), themeIcon(theme.isDark()),
                                 themeTip(theme.isDark()), box);
        // The click only tells the theme controller; this button's icon and tip change at the next
        // refresh().
        connect(themeButton, &QToolButton::clicked, &theme, &VeltoThemeController::toggle);
        row->addWidget(themeButton);
        auto* collapse = iconButton(QStringLiteral("navToggle"), QStringLiteral("chevron_left"),
                                    QStringLiteral("Colapsar menú"), box);
        connect(collapse, &QToolButton::clicked, this, &SideNav::toggleRequested);
        row->addWidget(collapse);
        return box;
    }
    themeButton = nullptr;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 8);
    column->addWidget(new VeltoMascot(32, box), 0, Qt::AlignHCenter);
    auto* expand = iconButton(QStringLiteral("navToggle"), QStringLiteral("chevron_right"),
                              QStringLiteral("Expandir menú"), box);
    connect(expand, &QToolButton::clicked, this, &SideNav::toggleRequested);
    column->addWidget(expand, 0, Qt::AlignHCenter);
    return box;
}

// A button with no text of its own, its content laid out inside it as child widgets. A plain
// QLabel lets mouse presses through to its parent, so a click on the glyph or the subtitle still
// reaches the button.
QWidget* SideNav::businessTile() {
    auto* tile = new QToolButton(this);
    tile->setObjectName(QStringLiteral("businessTile"));
    tile->setProperty("veltoRole", QStringLiteral("text"));
    tile->setToolTip(QStringLiteral("Datos del negocio"));
    tile->setCursor(Qt::PointingHandCursor);
    tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(tile);
    // The tile is as tall as what it shows needs: a name on two lines is never cut.
    row->setSizeConstraint(QLayout::SetMinimumSize);
    row->setContentsMargins(10, 6, 10, 6);
    auto* glyph = new QLabel(QStringLiteral("storefront"), tile);
    glyph->setFont(materialIconFont(22));
    glyph->setProperty("veltoRole", QStringLiteral("muted"));
    row->addWidget(glyph, 0, expanded ? Qt::AlignVCenter : Qt::AlignHCenter);
    if (expanded) {
        auto* texts = new QVBoxLayout;
        businessName = new ElidedLabel(tile, 2);
        businessName->setObjectName(QStringLiteral("businessName"));
        businessName->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 12px;"));
        auto* subtitle = new QLabel(QStringLiteral("Datos del negocio"), tile);
        subtitle->setProperty("veltoRole", QStringLiteral("muted"));
        texts->addWidget(businessName);
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
    } else {
        businessName = nullptr;
        auto* word = new QLabel(QStringLiteral("Negocio"), tile);
        word->setStyleSheet(QStringLiteral("font-size: 10px; font-weight: 600;"));
        // Turning the direction also moves the glyph already added, which ends up above the word.
        row->setDirection(QBoxLayout::TopToBottom);
        row->addWidget(word, 0, Qt::AlignHCenter);
    }
    connect(tile, &QToolButton::clicked, this, [this] { openBusinessData(store, *this); });
    return tile;
}

QWidget* SideNav::lockRow() {
    if (!expanded) {
        userName = nullptr;
        auto* lock = iconButton(QStringLiteral("lockButton"), QStringLiteral("lock_outline"),
                                QStringLiteral("Bloquear"), this);
        connect(lock, &QToolButton::clicked, this, [this] { store.lock(); });
        // The box lets the small button sit centred while rebuild() still gets a single widget to
        // add, as in the expanded form.
        auto* box = new QWidget(this);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(lock, 0, Qt::AlignHCenter);
        return box;
    }
    auto* lock = new QToolButton(this);
    lock->setObjectName(QStringLiteral("lockButton"));
    lock->setProperty("veltoRole", QStringLiteral("text"));
    lock->setToolTip(QStringLiteral("Bloquear"));
    lock->setCursor(Qt::PointingHandCursor);
    lock->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    lock->setMinimumHeight(48);
    auto* row = new QHBoxLayout(lock);
    row->setContentsMargins(10, 6, 10, 6);
    auto* glyph = new QLabel(QStringLiteral("lock_outline"), lock);
    glyph->setFont(materialIconFont(22));
    row->addWidget(glyph);
    userName = new QLabel(lock);
    userName->setObjectName(QStringLiteral("lockUserName"));
    userName->setWordWrap(true);
    userName->setStyleSheet(QStringLiteral("font-weight: 600;"));
    row->addWidget(userName, 1);
    connect(lock, &QToolButton::clicked, this, [this] { store.lock(); });
    return lock;
}

// Flattens the menu into a string that changes when rows must be rebuilt. A group "Caja" holding
// id 3 of kind 0 and id 5 of kind 1 gives "| Caja 3.0 5.1". The kind counts because it decides
// which widget a row gets. Item titles and subtitles stay out, as refresh() can rewrite them in
// place; group titles are in, because it does not touch headings.
QString SideNav::structureKey() const {
    QStringList parts;
    for (const VeltoMenuSection& group : buildVeltoOverflowMenu(store, false)) {
        parts << QStringLiteral("|") << group.title;
        for (const VeltoMenuItem& item : group.items)
            parts << QStringLiteral("%1.%2").arg(static_cast<int>(item.id)).arg(static_cast<int>(item.kind));
    }
    return parts.join(QLatin1Char(' '));
}

void SideNav::addMenuGroups(QVBoxLayout& rows, QWidget* list) {
    for (const VeltoMenuSection& group : buildVeltoOverflowMenu(store, false)) {
        addGroupHeader(rows, group.title);
        for (const VeltoMenuItem& item : group.items) {
            // This row is kept out of menuTiles, so refresh() does not replace the short word it
            // shows when collapsed with the full title.
            if (item.kind == VeltoMenuItemKind::togglePreparesProducts) {
                rows.addWidget(preparesProductsRow(item, list));
                continue;
            }
            auto* tile = new NavTile(item.icon, item.title, expanded, list);
            tile->setObjectName(QStringLiteral("menuTile-%1").arg(static_cast<int>(item.id)));
            // Only the id is kept, since the item belongs to a menu built just for this loop;
            // runMenuItem() looks it up again.
            connect(tile, &NavTile::clicked, this, [this, id = item.id] { runMenuItem(id); });
            rows.addWidget(tile);
            menuTiles[item.id] = tile;
        }
    }
}

QWidget* SideNav::preparesProductsRow(const VeltoMenuItem& item, QWidget* list) {
    const QString name = QStringLiteral("menuTile-%1").arg(static_cast<int>(item.id));
    // A collapsed tile shows no on or off state, so the click reads the setting at that moment and
    // asks for the opposite.
    if (!expanded) {
        auto* tile = new NavTile(item.icon, QStringLiteral("Preparar"), false, list);
        tile->setObjectName(name);
        connect(tile, &NavTile::clicked, this,
                [this] { setPreparesProducts(!store.settings().preparesProducts); });
        return tile;
    }
    preparesSwitch = new SwitchRow(item.icon, item.title, item.subtitle, list);
    preparesSwitch->setObjectName(name);
    preparesSwitch->makeCompact();
    preparesSwitch->setOn(store.settings().preparesProducts);
    connect(preparesSwitch, &SwitchRow::flipped, this, &SideNav::setPreparesProducts);
    return preparesSwitch;
}

// Afterwards the switch is set from the store, not from the requested value, so a change that did
// not take hold does not leave it flipped. The pointer is read only after the call, because the
// change may have led to a rebuild that replaced or dropped the switch.
void SideNav::setPreparesProducts(bool on) {
    runGuarded(*this, [this, on] { store.setPreparesProductsEnabled(on); });
    if (preparesSwitch != nullptr)
        preparesSwitch->setOn(store.settings().preparesProducts);
}

// The item is looked up at the moment of the click: one that is no longer offered does nothing,
// and one that is runs with its current data.
void SideNav::runMenuItem(VeltoMenuItemId id) {
    if (const std::optional<VeltoMenuItem> item = offeredVeltoMenuItem(store, id))
        handleVeltoMenuItem(*this, store, theme, *item);
}

// Collapsed, there is no room for a title and a line separates the groups instead. Neither widget
// is given a parent here: the layout is installed on the list, which adopts them when they are
// added.
void SideNav::addGroupHeader(QVBoxLayout& rows, const QString& title) {
    if (!expanded) {
        auto* divider = new QFrame;
        divider->setProperty("veltoRole", QStringLiteral("divider"));
        rows.addSpacing(6);
        rows.addWidget(divider);
        rows.addSpacing(5);
        return;
    }
    auto* heading = new QLabel(title.toUpper());
    heading->setObjectName(QStringLiteral("sideNavGroupTitle"));
    heading->setProperty("veltoRole", QStringLiteral("muted"));
    heading->setStyleSheet(QStringLiteral("font-size: 11px; font-weight: 800; letter-spacing: 0.7px;"));
    heading->setContentsMargins(12, 12, 12, 4);
    rows.addWidget(heading);
}

void SideNav::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), VeltoTheme::of(this).navigationRail);
}

// Updates the existing rows without adding or removing one, so a change in the menu's structure
// needs show() instead. Everything is read afresh from the store and the theme, so repeated calls
// do no harm.
void SideNav::refresh() {
    const VeltoSection current = store.state().section;
    for (const auto& [section, tile] : tiles) {
        tile->setLabel(sectionLabel(store, section));
        tile->setSelected(section == current);
    }
    for (const VeltoMenuSection& group : buildVeltoOverflowMenu(store, false)) {
        for (const VeltoMenuItem& item : group.items) {
            // An item without an entry, such as the switch row or one that appeared since the last
            // build, is passed over.
            if (const auto tile = menuTiles.find(item.id); tile != menuTiles.end())
                tile->second->setLabel(item.title);
            if (preparesSwitch != nullptr && item.kind == VeltoMenuItemKind::togglePreparesProducts)
                preparesSwitch->setTexts(item.title, item.subtitle);
        }
    }
    if (preparesSwitch != nullptr)
        preparesSwitch->setOn(store.settings().preparesProducts);
    if (businessName != nullptr)
        businessName->setFullText(store.settings().businessName);
    // With nobody signed in the text is emptied, so the previous user's name does not linger.
    if (userName != nullptr)
        userName->setText(store.state().currentUser ? store.state().currentUser->name : QString());
    if (themeButton != nullptr) {
        themeButton->setIconName(themeIcon(theme.isDark()));
        themeButton->setToolTip(themeTip(theme.isDark()));
    }
}

} // namespace velto
