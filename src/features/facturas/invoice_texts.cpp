#include "features/facturas/invoice_texts.h"

#include <QBoxLayout>
#include <QLabel>

namespace velto {

namespace {

// The padding a centred dialog puts on each side of its body.
constexpr int dialogPadding = 24;

} // namespace

QLabel* invoiceSmallText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("veltoRole", QStringLiteral("muted"));
    label->setWordWrap(true);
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

void reserveDialogWidth(QBoxLayout& body, int dialogWidth) {
    body.addSpacerItem(
        new QSpacerItem(dialogWidth - 2 * dialogPadding, 0, QSizePolicy::Preferred, QSizePolicy::Fixed));
}

} // namespace velto
