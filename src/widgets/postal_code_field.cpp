/*
 * Limits a line edit to digits by keypad hint, length and validator; partial and empty codes still
 * count as acceptable input.
 */
#include "widgets/postal_code_field.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace velto {

void takePostalCodeOnly(QLineEdit& field) {
    field.setInputMethodHints(Qt::ImhDigitsOnly);
    field.setMaxLength(5);
    field.setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), &field));
}

} // namespace velto
