#pragma once

#include <QPushButton>

namespace velto {

// A full-width action of an invoice sheet: a Material icon before its label, in the colour the button's
// style gives it, drawn again when the theme changes.
class InvoiceActionButton : public QPushButton {
    Q_OBJECT

public:
    // `role` is the style role ("filled", "text") or empty for the plain outlined button.
    InvoiceActionButton(const QString& text, QString iconName, const QString& role,
                        QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshIcon();

    QString iconName;
};

} // namespace velto
