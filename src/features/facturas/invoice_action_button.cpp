/*
 * Gives the shared icon button the size and stretch of a sheet-wide action.
 */
#include "features/facturas/invoice_action_button.h"

namespace velto {

InvoiceActionButton::InvoiceActionButton(const QString& text, QString iconName, const QString& role,
                                         QWidget* parent)
    : IconLabelButton(text, std::move(iconName), role, parent) {
    setAutoDefault(true);
    setIconSize(QSize(20, 20));
    setMinimumHeight(40);
    // Takes the width offered but keeps its own height, at least 40.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

} // namespace velto
