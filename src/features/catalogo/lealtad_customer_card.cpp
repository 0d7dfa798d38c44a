/*
 * Lays out one customer as a row: a painted points badge, two elided lines of text and a star. The
 * constructor copies what it shows into the child widgets and keeps no reference to the customer,
 * so changed data needs a new card. Colours for the badge and the star are derived from the theme.
 */
#include "features/catalogo/lealtad_customer_card.h"

#include "features/catalogo/lealtad_rules.h"
#include "theme/velto_theme.h"
#include "widgets/icon_glyph.h"
#include "widgets/labels/elided_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int loyaltyBadgeSize = 44;

// Handed to IconGlyph as a function instead of a colour, so the choice between the light and dark
// tone is made from the theme it is given.
QColor loyaltyStarTone(const VeltoTheme& theme) {
    return theme.isDark() ? QColor(0xFF, 0xCA, 0x28) : QColor(0xFF, 0xA0, 0x00);
}

// The points, whole, in a round badge of the theme's primary container colours.
class LoyaltyPointsBadge : public QLabel {
public:
    LoyaltyPointsBadge(qint64 points, QWidget* parent)
        : QLabel(QString::number(points), parent) {
        setObjectName(QStringLiteral("loyaltyPoints"));
        setFixedSize(loyaltyBadgeSize, loyaltyBadgeSize);
    }

protected:
    // Replaces QLabel's own painting entirely; the label serves to hold the text and the font. The
    // theme is looked up at each paint, so a repaint picks up changed colours.
    void paintEvent(QPaintEvent*) override {
        const VeltoTheme& theme = VeltoTheme::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.colors.primaryContainer);
        painter.drawEllipse(rect());
        QFont bold = font();
        bold.setWeight(QFont::Bold);
        painter.setFont(bold);
        painter.setPen(theme.colors.onPrimaryContainer);
        // Two pixels stay free on each side, which leaves 40 of the 44 for the number before it is
        // elided.
        painter.drawText(rect().adjusted(2, 0, -2, 0), Qt::AlignCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, width() - 4));
    }
};

} // namespace

LealtadCustomerCard::LealtadCustomerCard(const Customer& customer, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("loyaltyCustomer-") + customer.id);
    setProperty("veltoRole", QStringLiteral("card"));
    auto* name = new ElidedLabel(this);
    name->setObjectName(QStringLiteral("loyaltyCustomerName"));
    QFont bold = name->font();
    bold.setWeight(QFont::Bold);
    name->setFont(bold);
    name->setFullText(customer.name);
    auto* contact = new ElidedLabel(this);
    contact->setObjectName(QStringLiteral("loyaltyCustomerContact"));
    contact->setProperty("veltoRole", QStringLiteral("muted"));
    contact->setFullText(loyaltyContactLine(customer));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(name);
    texts->addWidget(contact);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(14);
    row->addWidget(new LoyaltyPointsBadge(customer.loyaltyPoints, this));
    // The stretch gives spare width to the texts, keeping the star at the right edge.
    row->addLayout(texts, 1);
    row->addWidget(new IconGlyph(QStringLiteral("star"), 24, loyaltyStarTone, this));
}

} // namespace velto
