/*
 * Switches a button between icon with label and icon alone by the width of its window, not its
 * own. Showing the button finds that window and filters its events, and a resize then leads to
 * arrange(), which rewrites text, tooltip and style role together. The icon is painted apart from
 * that, because it must also follow palette and style changes that leave the arrangement as it is.
 */
#include "widgets/adaptive_action.h"

#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/guarded_action.h"

#include <QEvent>
#include <QStyle>

namespace velto {

AdaptiveAction::AdaptiveAction(QString label, QString iconName, std::function<void()> action, bool primary,
                               QWidget* parent)
    : QPushButton(parent)
    , label(std::move(label))
    , iconName(std::move(iconName))
    , action(std::move(action))
    , primary(primary) {
    // The parameters share the members' names and have been moved from, so the body reads the
    // members through this->.
    setAccessibleName(this->label);
    setIconSize(QSize(22, 22));
    setEnabled(static_cast<bool>(this->action));
    connect(this, &QPushButton::clicked, this, [this] { runGuarded(*this, this->action); });
    arrange();
}

void AdaptiveAction::showEvent(QShowEvent* event) {
    // The button may have been put in another window since it was last shown, so the filter moves
    // with it. The pointer is null when the old window is gone.
    if (window() != watchedWindow) {
        if (watchedWindow != nullptr)
            watchedWindow->removeEventFilter(this);
        watchedWindow = window();
        watchedWindow->installEventFilter(this);
    }
    arrange();
    QPushButton::showEvent(event);
}

bool AdaptiveAction::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedWindow && event->type() == QEvent::Resize)
        arrange();
    return QPushButton::eventFilter(watched, event);
}

void AdaptiveAction::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refreshIcon();
    QPushButton::changeEvent(event);
}

void AdaptiveAction::arrange() {
    const bool wide = window()->width() >= labelledFrom;
    const QString role = wide && primary ? QStringLiteral("filled") : QStringLiteral("text");
    // A resize from 1100 to 1300 px stops here, one from 1099 to 1100 does not. The role is
    // compared too because labelled starts false: a first narrow arrangement would otherwise leave
    // the tooltip and role unset.
    if (wide == labelled && property("veltoRole").toString() == role)
        return;
    labelled = wide;
    setText(labelled ? label : QString());
    setToolTip(labelled ? QString() : label);
    setProperty("veltoRole", role);
    // The style sheet reads the role when the button is polished.
    style()->unpolish(this);
    style()->polish(this);
    refreshIcon();
    updateGeometry();
}

void AdaptiveAction::refreshIcon() {
    const VeltoTheme& theme = VeltoTheme::of(this);
    // An icon alone ignores primary, since its role is then "text" and it has no filled ground for
    // white to stand on.
    const QColor color = !labelled ? theme.colors.onSurfaceVariant
                         : primary ? QColor(Qt::white)
                                   : theme.colors.primary;
    setIcon(materialIcon(iconName, color));
}

} // namespace velto
