/*
 * Washes a row's whole rectangle with the theme's primary colour at 0.08 opacity when its state
 * shares any flag with `tinted`.
 */
#include "widgets/list_row_tint.h"

#include "theme/velto_theme.h"

#include <QPainter>
#include <QStyleOptionViewItem>

namespace velto {

void paintRowTint(QPainter& painter, const QStyleOptionViewItem& option, QStyle::State tinted) {
    if (option.state & tinted)
        painter.fillRect(option.rect, withOpacity(VeltoTheme::of(option.widget).colors.primary, 0.08));
}

} // namespace velto
