#pragma once

class QLineEdit;

namespace velto {

// Makes the field take a Mexican postal code only: at most five digits, on a numeric keypad.
void takePostalCodeOnly(QLineEdit& field);

} // namespace velto
