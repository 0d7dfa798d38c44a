#pragma once

#include "widgets/buttons/icon_label_button.h"

namespace velto {

// A full-width action of an invoice sheet: a Material icon before its label, pressed by Enter while it
// has the focus.
class InvoiceActionButton : public IconLabelButton {
    Q_OBJECT

public:
    // `role` is the style role ("filled", "text") or empty for the plain outlined button.
    InvoiceActionButton(const QString& text, QString iconName, const QString& role,
                        QWidget* parent = nullptr);
};

} // namespace velto
