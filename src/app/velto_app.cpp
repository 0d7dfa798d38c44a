/*
 * Assembles the root widget: the page navigator with the shell as its base page, the message bar,
 * and two event filters on the whole application. A theme change covers the view with a picture of
 * the old look, applies the new theme beneath and fades the picture out.
 */
#include "app/velto_app.h"

#include "app/repaint_together.h"
#include "app/velto_shell.h"
#include "theme/velto_theme_controller.h"
#include "widgets/button_enter_key.h"
#include "widgets/double_click_guard.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace velto {

// Members are initialised in the order the class declares them: `pages` must stay before
// `shellView`, which takes it as parent.
VeltoApp::VeltoApp(VeltoStore& store, VeltoThemeController& theme, QWidget* parent)
    : QWidget(parent)
    , theme(theme)
    , pages(new PageNavigator(this))
    , shellView(new VeltoShell(store, theme, pages))
    , bar(new MessageBar(*this))
    , repaints(new RepaintTogether(this)) {
    setObjectName(QStringLiteral("veltoRoot"));
    setAttribute(Qt::WA_StyledBackground);
    pages->setBase(shellView);
    // They go with the root view, which takes them off the application with it.
    qApp->installEventFilter(new DoubleClickGuard(this));
    qApp->installEventFilter(new ButtonEnterKey(this));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages);
    theme.theme().applyToApplication();
    connect(&theme, &VeltoThemeController::changed, this, &VeltoApp::followTheme);
}

// Until the widget is placed inside another, window() is the widget itself, so the filter goes on
// when it is shown.
void VeltoApp::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Installing again moves the filter, so a window watched already is watched once.
    window()->installEventFilter(repaints);
}

void VeltoApp::followTheme() {
    // The old look fades out over the new one.
    auto* before = new QLabel(this);
    before->setObjectName(QStringLiteral("themeFade"));
    // Clicks during the fade reach the real widgets below.
    before->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The picture has to be taken before the new theme is applied, or it would show the new look.
    before->setPixmap(grab());
    before->setGeometry(rect());
    auto* fade = new QGraphicsOpacityEffect(before);
    before->setGraphicsEffect(fade);
    before->show();
    before->raise();
    theme.theme().applyToApplication();
    auto* animation = new QPropertyAnimation(fade, "opacity", before);
    animation->setDuration(themeFadeMs);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    // The label owns the effect and the animation, so deleting it removes all three.
    connect(animation, &QPropertyAnimation::finished, before, &QObject::deleteLater);
    animation->start();
}

} // namespace velto
