/*
 * Tells that a cut was saved and offers it as a PDF. announce() keeps a copy of the cut, and the
 * button sends that copy out with the signal.
 */
#include "features/reportes/cortes/cut_done_banner.h"

#include "features/reportes/cortes/cut_button.h"
#include "widgets/icon_button.h"
#include "widgets/icon_glyph.h"

#include <QHBoxLayout>
#include <QLabel>

namespace velto {

CutDoneBanner::CutDoneBanner(QWidget* parent)
    : QFrame(parent)
    , text(new QLabel(this)) {
    setObjectName(QStringLiteral("cutDoneBanner"));
    setProperty("veltoRole", QStringLiteral("chip"));
    text->setObjectName(QStringLiteral("cutDoneText"));
    text->setStyleSheet(QStringLiteral("font-weight: 700;"));
    auto* share =
        new CutButton(QStringLiteral("PDF"), QStringLiteral("picture_as_pdf"), QStringLiteral("text"), this);
    share->setObjectName(QStringLiteral("cutDoneShare"));
    // The cut is read at the moment of the click, so the one announced last is shared.
    connect(share, &QPushButton::clicked, this, [this] { emit shareRequested(cut); });
    auto* dismiss = new IconButton(QStringLiteral("close"), QStringLiteral("Cerrar"), this);
    dismiss->setObjectName(QStringLiteral("cutDoneDismiss"));
    // Dismissing only hides the banner; the next announce() shows the same widget again.
    connect(dismiss, &QToolButton::clicked, this, &QWidget::hide);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 6, 6, 6);
    row->setSpacing(8);
    row->addWidget(new IconGlyph(QStringLiteral("check_circle"), 22, primaryTone, this));
    row->addWidget(text, 1);
    row->addWidget(share);
    row->addWidget(dismiss);
    // Nothing has been announced yet, so the banner starts hidden.
    hide();
}

void CutDoneBanner::announce(const CashCut& saved) {
    cut = saved;
    text->setText(cashCutTypeLabel(saved.type) + QStringLiteral(" listo"));
    show();
}

} // namespace velto
