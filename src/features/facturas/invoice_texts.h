#pragma once

#include <QString>

class QBoxLayout;
class QLabel;
class QWidget;

namespace velto {

// The texts of the invoice dialogs: a wrapped small line in the muted colour, and a bold line.
QLabel* invoiceSmallText(const QString& text, QWidget* parent);
QLabel* invoiceBoldText(const QString& text, QWidget* parent);

// Asks for a centred dialog `dialogWidth` pixels wide around this body, still narrower on a small window.
void reserveDialogWidth(QBoxLayout& body, int dialogWidth);

} // namespace velto
