/*
 * Builds a list row from plain texts and turns a left click or a key into one signal, chosen().
 * The card knows nothing of the sale or invoice it stands for: whoever creates it binds that
 * record in the slot it connects. The texts live in the labels alone, so the getters read them
 * back from there.
 */
#include "features/config/facturacion_document_card.h"

#include "widgets/icon_glyph.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace velto {

FacturacionDocumentCard::FacturacionDocumentCard(const QString& title, const QString& subtitle,
                                                 const QString& trailing, bool chevron, QWidget* parent)
    : QFrame(parent)
    , titleLabel(new QLabel(title, this))
    , subtitleLabel(new QLabel(subtitle, this)) {
    setProperty("veltoRole", QStringLiteral("card"));
    // A plain frame takes no keyboard focus by default, and without focus keyPressEvent() would
    // not be reached.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    titleLabel->setStyleSheet(QStringLiteral("font-weight: 700;"));
    subtitleLabel->setProperty("veltoRole", QStringLiteral("muted"));
    subtitleLabel->setWordWrap(true);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(16, 12, 12, 12);
    line->setSpacing(12);
    line->addLayout(texts, 1);
    // With an empty text no label is made and trailingLabel stays null, which trailing() has to
    // check for.
    if (!trailing.isEmpty()) {
        trailingLabel = new QLabel(trailing, this);
        trailingLabel->setProperty("veltoRole", QStringLiteral("muted"));
        line->addWidget(trailingLabel);
    }
    if (chevron)
        line->addWidget(new IconGlyph(QStringLiteral("chevron_right"), 24, mutedTone, this));
}

QString FacturacionDocumentCard::title() const {
    return titleLabel->text();
}

QString FacturacionDocumentCard::subtitle() const {
    return subtitleLabel->text();
}

QString FacturacionDocumentCard::trailing() const {
    return trailingLabel != nullptr ? trailingLabel->text() : QString();
}

void FacturacionDocumentCard::mouseReleaseEvent(QMouseEvent* event) {
    // The choice falls on the release, so pressing on the card and letting go outside it chooses
    // nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit chosen();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void FacturacionDocumentCard::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit chosen();
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace velto
