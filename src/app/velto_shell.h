#pragma once

#include "data/store/store_state.h"

#include <QPointer>
#include <QWidget>
#include <optional>
#include <utility>
#include <vector>

class QFrame;
class QStackedLayout;
class QStackedWidget;

namespace velto {

class BottomNav;
class PerviaOrb;
class SideNav;
class VeltoStore;
class VeltoThemeController;

// What fills the window: sign-in while nobody is signed in, the cash register alone for a kiosk user,
// otherwise the section pages with a bottom bar below 700 px of window width or the side navigation
// from 700 px. Section pages are made once and kept alive while the sections are shown.
class VeltoShell : public QWidget {
    Q_OBJECT

public:
    enum class Mode { signIn, kiosk, narrow, wide };
    static constexpr int wideFrom = 700;
    static constexpr int expandedFrom = 1100;

    VeltoShell(VeltoStore& store, VeltoThemeController& theme, QWidget* parent = nullptr);

    Mode mode() const { return shown; }
    // Whether the side navigation is expanded in the wide layout: the user's choice, else by width.
    bool sideNavExpanded() const;
    // The section page in view; nullptr outside the sections.
    QWidget* currentPage() const;
    QWidget* pageOf(VeltoSection section) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();
    void showOnly(QWidget* page);
    void showSections(bool wide);
    void keepPagesOf(const std::vector<VeltoSection>& sections);
    void dropSections();
    void endSession();
    void toggleSideNav();
    bool keyboardCoversWindow() const;
    int windowWidth() const;

    VeltoStore& store;
    VeltoThemeController& theme;
    // The user's expand/collapse choice; kept for the whole run.
    std::optional<bool> sideNavChoice;
    Mode shown = Mode::signIn;
    QStackedLayout* modes;
    QPointer<QWidget> signIn;
    QPointer<QWidget> kiosk;
    QWidget* sectioned;
    SideNav* sideNav;
    QFrame* divider;
    QStackedWidget* pageArea;
    BottomNav* bottomNav;
    std::vector<std::pair<VeltoSection, QWidget*>> pages;
    // Over the section pages, so neither the sign-in nor a kiosk user sees it.
    QPointer<PerviaOrb> orb;
};

} // namespace velto
