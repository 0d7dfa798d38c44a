#pragma once

#include "widgets/buttons/icon_label_button.h"

namespace velto {

// A button of the cash cut screen: an optional Material icon before its label, 40 px high at least.
class CutButton : public IconLabelButton {
    Q_OBJECT

public:
    // `role` is a style role ("filled", "text") or empty for the plain outlined button.
    CutButton(const QString& text, QString iconName, const QString& role, QWidget* parent = nullptr);
};

} // namespace velto
