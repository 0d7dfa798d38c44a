#pragma once

#include <QBoxLayout>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace velto {

// Lays `shown` out in that order from the start of `column`, moving only what is out of place, so the
// widgets kept from `before` keep their focus and state. Those of `before` no longer shown leave and
// are deleted once the running handlers are over, as one of them may be what asked for the change.
template <typename Shown>
void keepInPlace(QBoxLayout& column, const std::vector<Shown*>& before, const std::vector<Shown*>& shown) {
    for (Shown* widget : before) {
        if (std::ranges::find(shown, widget) == shown.end()) {
            column.removeWidget(widget);
            widget->hide();
            widget->deleteLater();
        }
    }
    for (int index = 0; index < static_cast<int>(shown.size()); ++index) {
        QWidget* widget = shown[static_cast<size_t>(index)];
        if (column.indexOf(widget) != index) {
            column.removeWidget(widget);
            column.insertWidget(index, widget);
        }
    }
}

} // namespace velto
