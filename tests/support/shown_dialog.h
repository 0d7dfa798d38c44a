#pragma once

#include "widgets/responsive_dialog.h"

#include <QAbstractButton>
#include <QTest>

namespace velto::test {

// The dialog named `name` under `root` once it shows, within a second; null when none shows by then.
inline ResponsiveDialog* shownDialog(const QWidget& root, const QString& name) {
    ResponsiveDialog* shown = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            shown = root.findChild<ResponsiveDialog*>(name);
            return shown != nullptr && shown->isVisible();
        },
        1000);
    return shown != nullptr && shown->isVisible() ? shown : nullptr;
}

// Clicks the shown action of `dialog` with that text; false when it has none.
inline bool pressDialogAction(const QWidget& dialog, const QString& action) {
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (button->text() == action && button->isVisible()) {
            QTest::mouseClick(button, Qt::LeftButton);
            return true;
        }
    }
    return false;
}

} // namespace velto::test
