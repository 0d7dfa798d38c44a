/*
 * Lays a label over the right end of a line edit and sets the right text margin to the label's
 * width plus 8 pixels.
 */
#include "features/catalogo/catalogo_field_suffix.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace velto {

QLabel* showFieldSuffix(QLineEdit& field, const QString& suffix) {
    auto* unit = new QLabel(suffix, &field);
    unit->setObjectName(field.objectName() + QStringLiteral("Suffix"));
    unit->setProperty("veltoRole", QStringLiteral("muted"));
    // Clicks on the unit go through to the field beneath.
    unit->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* inside = new QHBoxLayout(&field);
    inside->setContentsMargins(0, 0, 14, 0);
    inside->addStretch(1);
    inside->addWidget(unit);
    field.setTextMargins(0, 0, unit->sizeHint().width() + 8, 0);
    return unit;
}

} // namespace velto
