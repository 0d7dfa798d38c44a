#pragma once

#include <QWidget>

namespace velto {

class MessageBar;
class PageNavigator;
class RepaintTogether;
class VeltoShell;
class VeltoStore;
class VeltoThemeController;

// The root view: the shell with the pages pushed over it and the message bar over everything, drawn
// in the theme of the controller, which it follows with a short cross-fade. While it lives, the second
// press of a double click never reaches what the first click put under the pointer, and Enter presses
// the focused button.
class VeltoApp : public QWidget {
    Q_OBJECT

public:
    static constexpr int themeFadeMs = 200;

    VeltoApp(VeltoStore& store, VeltoThemeController& theme, QWidget* parent = nullptr);

    VeltoShell& shell() const { return *shellView; }
    PageNavigator& navigator() const { return *pages; }
    MessageBar& messages() const { return *bar; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void followTheme();

    VeltoThemeController& theme;
    PageNavigator* pages;
    VeltoShell* shellView;
    MessageBar* bar;
    RepaintTogether* repaints;
};

} // namespace velto
