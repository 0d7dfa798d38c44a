#pragma once

#include "widgets/responsive_dialog.h"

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

} // namespace velto::test
