/*
 * Chooses what fills the window from the signed-in user, the user's role and the window width.
 * Changes of the store, the theme, the size, the on-screen keyboard or the menu toggle all lead to
 * arrange(), which works the layout out again and reuses the pages that still apply. `shown` keeps
 * the mode of the previous pass, and comparing with it is how a sign-in or sign-out is noticed.
 */
#include "app/velto_shell.h"

#include "app/bottom_nav.h"
#include "app/side_nav.h"
#include "data/store/velto_store.h"
#include "features/pervia/orb_placement.h"
#include "features/pervia/pervia_orb.h"
#include "navigation/assistant_openers.h"
#include "navigation/section_table.h"
#include "theme/velto_theme_controller.h"
#include "widgets/page_navigator.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QStackedLayout>
#include <QStackedWidget>

namespace velto {

VeltoShell::VeltoShell(VeltoStore& store, VeltoThemeController& theme, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , theme(theme)
    , modes(new QStackedLayout(this))
    , sectioned(new QWidget(this))
    , sideNav(new SideNav(store, theme, sectioned))
    , divider(new QFrame(sectioned))
    , pageArea(new QStackedWidget(sectioned))
    , bottomNav(new BottomNav(store, sectioned)) {
    setObjectName(QStringLiteral("veltoShell"));
    pageArea->setObjectName(QStringLiteral("pageArea"));
    divider->setProperty("veltoRole", QStringLiteral("verticalDivider"));
    auto* across = new QHBoxLayout;
    across->setContentsMargins(0, 0, 0, 0);
    across->setSpacing(0);
    across->addWidget(sideNav);
    across->addWidget(divider);
    across->addWidget(pageArea, 1);
    auto* down = new QVBoxLayout(sectioned);
    down->setContentsMargins(0, 0, 0, 0);
    down->setSpacing(0);
    down->addLayout(across, 1);
    down->addWidget(bottomNav);
    modes->addWidget(sectioned);

    connect(&store, &VeltoStore::changed, this, &VeltoShell::arrange);
    connect(sideNav, &SideNav::toggleRequested, this, &VeltoShell::toggleSideNav);
    connect(&theme, &VeltoThemeController::changed, this, &VeltoShell::arrange);
    QInputMethod* input = QGuiApplication::inputMethod();
    connect(input, &QInputMethod::keyboardRectangleChanged, this, &VeltoShell::arrange);
    connect(input, &QInputMethod::visibleChanged, this, &VeltoShell::arrange);
    arrange();
}

// Without a choice the width decides: 1200 px gives an expanded menu, 900 px a collapsed one. Once
// made, the choice holds at any width.
bool VeltoShell::sideNavExpanded() const {
    return sideNavChoice.value_or(windowWidth() >= expandedFrom);
}

int VeltoShell::windowWidth() const {
    return window()->width();
}

// An input method can be active without taking up screen space, so its rectangle must have a
// height as well.
bool VeltoShell::keyboardCoversWindow() const {
    const QInputMethod* input = QGuiApplication::inputMethod();
    return input->isVisible() && input->keyboardRectangle().height() > 0;
}

QWidget* VeltoShell::currentPage() const {
    return shown == Mode::narrow || shown == Mode::wide ? pageArea->currentWidget() : nullptr;
}

QWidget* VeltoShell::pageOf(VeltoSection section) const {
    const auto found = std::find_if(pages.begin(), pages.end(),
                                    [section](const auto& page) { return page.first == section; });
    return found == pages.end() ? nullptr : found->second;
}

void VeltoShell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void VeltoShell::arrange() {
    const std::optional<AppUser>& user = store.state().currentUser;
    if (!user) {
        // `shown` still holds the previous mode here, so the session ends once, on the pass that
        // finds the user gone, and not on later passes at the sign-in page.
        if (shown != Mode::signIn)
            endSession();
        dropSections();
        if (signIn.isNull())
            signIn = makeSignInPage(store, this);
        shown = Mode::signIn;
        showOnly(signIn);
        return;
    }
    // Read before `shown` is overwritten below. It is also true on the first pass when a user is
    // already signed in, as `shown` begins as signIn.
    const bool sessionStarts = shown == Mode::signIn;
    // The QPointer turns null with the deletion, so the next sign-out builds an empty page;
    // deleting a null one does nothing.
    delete signIn;
    if (user->role == UserRole::kiosk) {
        dropSections();
        if (kiosk.isNull())
            kiosk = makeKioskPage(store, this);
        shown = Mode::kiosk;
        showOnly(kiosk);
        return;
    }
    delete kiosk;
    // 699 px gives the bottom bar, 700 px the side navigation.
    showSections(windowWidth() >= wideFrom);
    // Where the last user left the menu is no concern of the next one.
    if (sessionStarts)
        sideNav->scrollToTop();
}

// A page joins the stack the first time it is shown; a deleted page leaves the layout by itself.
void VeltoShell::showOnly(QWidget* page) {
    if (modes->indexOf(page) < 0)
        modes->addWidget(page);
    modes->setCurrentWidget(page);
}

void VeltoShell::showSections(bool wide) {
    shown = wide ? Mode::wide : Mode::narrow;
    const std::vector<VeltoSection> sections = store.navSections();
    // Must come before the index is set: it puts the pages in the order of `sections`, so a
    // position in that list is also the index in pageArea. With the store's section third in the
    // list, the index is 2; a section not in the list falls back to the first page.
    keepPagesOf(sections);
    const auto current = std::find(sections.begin(), sections.end(), store.state().section);
    pageArea->setCurrentIndex(current == sections.end() ? 0 : static_cast<int>(current - sections.begin()));

    sideNav->setVisible(wide);
    divider->setVisible(wide);
    if (wide) {
        std::vector<VeltoSection> sideSections;
        // Only the side list leaves this section out; its page stays in pageArea and can still be
        // the current one.
        std::copy_if(sections.begin(), sections.end(), std::back_inserter(sideSections),
                     [](VeltoSection section) { return section != VeltoSection::citas; });
        sideNav->show(sideSections, sideNavExpanded());
    }
    bottomNav->setVisible(!wide && !keyboardCoversWindow());
    if (!wide)
        bottomNav->show(store.phoneNavSections());
    // Null on the first pass and again after dropSections(), so each return to the sections gets a
    // new one.
    if (orb.isNull()) {
        orb = new PerviaOrb(store, assistantOpeners(store), store.platformServices());
        placeInCorner(*orb, *pageArea);
    }
    showOnly(sectioned);
}

// Reuses the page of a section that stays and makes the missing ones. Going from sections A, B to
// B, C keeps B with its state, makes C, deletes A and leaves the stack as B, C.
void VeltoShell::keepPagesOf(const std::vector<VeltoSection>& sections) {
    std::vector<std::pair<VeltoSection, QWidget*>> kept;
    for (const VeltoSection section : sections) {
        QWidget* page = pageOf(section);
        kept.emplace_back(section, page != nullptr ? page : makeSectionPage(store, theme, section, pageArea));
    }
    // Works on the old list, so it has to run before `pages` is replaced, which would lose the
    // pointers to the pages to delete.
    for (const auto& [section, page] : pages) {
        if (std::find(sections.begin(), sections.end(), section) == sections.end())
            delete page;
    }
    pages = std::move(kept);
    // Positions before `index` are already right, so a page is only ever moved forward into place.
    // removeWidget takes it out of the stack without deleting it.
    for (int index = 0; index < static_cast<int>(pages.size()); ++index) {
        if (pageArea->widget(index) != pages[index].second) {
            pageArea->removeWidget(pages[index].second);
            pageArea->insertWidget(index, pages[index].second);
        }
    }
}

// The vector holds plain pointers, so it must be emptied along with the deletions; otherwise
// pageOf() would hand out deleted pages and keepPagesOf() would reuse them.
void VeltoShell::dropSections() {
    delete orb;
    for (const auto& [section, page] : pages)
        delete page;
    pages.clear();
}

void VeltoShell::endSession() {
    // What the user left typed, and the pages the user left open, belong to the user who signed out.
    if (PageNavigator* navigator = PageNavigator::of(this))
        navigator->endSession();
}

// Reverses what is in view, not the stored choice: the first press at 1200 px stores false, at 900
// px true.
void VeltoShell::toggleSideNav() {
    sideNavChoice = !sideNavExpanded();
    arrange();
}

} // namespace velto
