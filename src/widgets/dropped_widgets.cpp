/*
 * Empties a layout, deleting its items at once but their widgets only from the event loop, so one
 * of them may still be handling an event.
 */
#include "widgets/dropped_widgets.h"

#include <QLayout>
#include <QWidget>

namespace velto {

void dropWidgetsLater(QLayout& layout) {
    while (QLayoutItem* item = layout.takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Until then it stays a child of its parent and would remain visible.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace velto
