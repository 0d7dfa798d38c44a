#pragma once

#include <QString>
#include <functional>

class QLabel;
class QWidget;

namespace velto {

struct CustomerMoment;

// A small pill with a number, as the sections show their counts.
QLabel* countChip(const QString& objectName, QWidget* parent);

// A section's head: its icon, its title and count chip on one line, and the note under them when given.
QWidget* sectionHead(const QString& icon, QLabel* title, QLabel* count, const QString& note, QWidget* parent);

// The card of an empty section: its icon over one or two centred lines.
QWidget* emptyCard(const QString& icon, const QString& title, const QString& line, QWidget* parent);

// A birthday or anniversary: its icon, title and customer, and "Preparar WhatsApp" at the right.
QWidget* momentCard(const CustomerMoment& moment, std::function<void()> prepareWhatsApp, QWidget* parent);

} // namespace velto
