#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace velto {

// The texts of the invoice dialogs: a wrapped small line in the muted colour, and a bold line.
QLabel* invoiceSmallText(const QString& text, QWidget* parent);
QLabel* invoiceBoldText(const QString& text, QWidget* parent);

} // namespace velto
