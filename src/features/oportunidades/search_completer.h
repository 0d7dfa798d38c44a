#pragma once

#include <QString>
#include <Qt>
#include <functional>

class QLineEdit;
class QStandardItemModel;

namespace velto {

// The role under which a search option keeps the id of what it stands for.
inline constexpr int searchIdRole = Qt::UserRole + 1;

// Offers the options of `model` under the field as a popup: `refill` fills the model from each typed
// text, and picking an option hands its id to `pick` and empties the field.
void attachSearchCompleter(QLineEdit& field, QStandardItemModel& model,
                           std::function<void(const QString&)> refill,
                           std::function<void(const QString&)> pick);

} // namespace velto
