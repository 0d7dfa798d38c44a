/*
 * Builds word-wrapping labels whose fonts start from the label's own font, so only the size or the
 * weight differs from it.
 */
#include "features/facturas/invoice_texts.h"

#include <QLabel>

namespace velto {

QLabel* invoiceSmallText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("veltoRole", QStringLiteral("muted"));
    label->setWordWrap(true);
    // The factor applies to the label's current size: 10 pt becomes 9 pt.
    QFont small = label->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    label->setFont(small);
    return label;
}

QLabel* invoiceBoldText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace velto
