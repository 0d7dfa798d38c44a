#pragma once

#include <QString>

class QFrame;
class QVBoxLayout;
class QWidget;

namespace velto {

// A form card headed by an icon and a title; `column` receives the layout its fields go in.
QFrame* formCard(const QString& title, const QString& icon, QWidget* parent, QVBoxLayout*& column);
// Two fields side by side, stacked when the form is narrow.
QWidget* formPairRow(QWidget* first, QWidget* second, QWidget* parent);

} // namespace velto
