/*
 * Lays out a rate title over a wrapping label, with the row's end left for a widget added later;
 * showRate() replaces both texts and can be called again whenever the rate changes.
 */
#include "features/config/tipo_cambio_rate_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto {

TipoCambioRateCard::TipoCambioRateCard(const QString& objectName, QWidget* parent)
    : QFrame(parent)
    , title(new QLabel(this))
    , subtitle(new QLabel(this))
    , row(new QHBoxLayout(this)) {
    setObjectName(objectName);
    setProperty("veltoRole", QStringLiteral("card"));
    // The child names derive from the card's: "internalRate" gives "internalRateTitle" and
    // "internalRateSubtitle".
    title->setObjectName(objectName + QStringLiteral("Title"));
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    subtitle->setObjectName(objectName + QStringLiteral("Subtitle"));
    subtitle->setProperty("veltoRole", QStringLiteral("muted"));
    subtitle->setWordWrap(true);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    row->setContentsMargins(16, 12, 12, 12);
    // The stretch gives the texts all spare width, which pushes an added action to the right edge.
    row->addLayout(texts, 1);
}

QString TipoCambioRateCard::rateTitle(double rate) {
    // 18.5 reads "1 USD = 18.5000 MXN"; QString::number ignores the locale, so the separator is a
    // point.
    return QStringLiteral("1 USD = ") + QString::number(rate, 'f', 4) + QStringLiteral(" MXN");
}

void TipoCambioRateCard::showRate(double rate, const QString& label) {
    title->setText(rateTitle(rate));
    subtitle->setText(label);
}

void TipoCambioRateCard::addAction(QWidget* action) {
    row->addWidget(action, 0, Qt::AlignVCenter);
}

} // namespace velto
