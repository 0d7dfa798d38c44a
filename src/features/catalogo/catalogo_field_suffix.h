#pragma once

class QLabel;
class QLineEdit;
class QString;

namespace velto {

// Shows a muted unit ("MXN", "%") inside the field's right end, clear of the typed text.
QLabel* showFieldSuffix(QLineEdit& field, const QString& suffix);

} // namespace velto
