#pragma once

#include "domain/enums/money_currency.h"

#include <QString>
#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QWidget;

namespace velto {

// A one-line field showing `value` that writes every edit back into it, then runs `edited`.
QLineEdit* boundLine(QString& value, const QString& objectName, QWidget* parent,
                     const std::function<void()>& edited = {});
// The same for a number typed with a decimal comma or point.
QLineEdit* boundNumber(QString& value, const QString& objectName, QWidget* parent,
                       const std::function<void()>& edited = {});
// The field under its caption, with a muted help line under it when given.
QWidget* fieldBox(const QString& caption, QWidget* field, QWidget* parent, const QString& help = {});
// A switch with its title and subtitle, showing `on`; `toggled` gets the new value.
QWidget* switchRow(const QString& title, const QString& subtitle, bool on, const QString& objectName,
                   QWidget* parent, const std::function<void(bool)>& toggled);

// "MXN" | "USD", showing `shown`; `chosen` gets the currency picked.
QWidget* currencyChoice(const QString& name, MoneyCurrency shown, QWidget* parent,
                        const std::function<void(MoneyCurrency)>& chosen);

// The down arrow in the field moves the focus into its suggestions, once `fill` (when given) has filled
// them while they were hidden.
void downIntoSuggestions(QLineEdit& field, QListWidget& list, const std::function<void()>& fill = {});

struct Choice {
    QString label;
    int value;
};
// A drop-down of the choices showing `current` (nothing when it is none of them); `chosen` gets the value.
QComboBox* choiceBox(const std::vector<Choice>& choices, int current, const QString& objectName,
                     QWidget* parent, const std::function<void(int)>& chosen);

} // namespace velto
