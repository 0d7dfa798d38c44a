/*
 * Builds a row with a title over a subtitle and optional widgets at either end, and empties
 * columns of such rows. The constructor installs a horizontal layout whose only stretching item is
 * the text column, so icons and actions added later keep their own width at the edges. Both adding
 * methods depend on that layout.
 */
#include "features/clientes/detalle/detail_line.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto {

namespace {

// The radius the theme gives cards, so the focus ring follows the edge.
constexpr double lineCornerRadius = 20;

} // namespace

DetailLine::DetailLine(const QString& title, const QString& subtitle, bool choosable, QWidget* parent)
    : ChoosableCard(choosable, lineCornerRadius, parent)
    , titleLabel(new QLabel(title, this))
    , subtitleLabel(new QLabel(subtitle, this)) {
    setProperty("veltoRole", QStringLiteral("card"));
    setAccessibleName(title);
    QFont bold = titleLabel->font();
    bold.setWeight(QFont::DemiBold);
    titleLabel->setFont(bold);
    titleLabel->setObjectName(QStringLiteral("detailLineTitle"));
    // The title takes no mouse or keyboard input of its own, so a click on it goes on to the card.
    titleLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    subtitleLabel->setObjectName(QStringLiteral("detailLineSubtitle"));
    subtitleLabel->setProperty("veltoRole", QStringLiteral("muted"));
    subtitleLabel->setWordWrap(true);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 12, 10);
    row->setSpacing(12);
    row->addLayout(texts, 1);
}

QString DetailLine::title() const {
    return titleLabel->text();
}

QString DetailLine::subtitle() const {
    return subtitleLabel->text();
}

void DetailLine::setSubtitle(const QString& subtitle) {
    subtitleLabel->setText(subtitle);
}

void DetailLine::addLeading(QWidget* icon) {
    icon->setParent(this);
    // The cast holds because the constructor installs a QHBoxLayout. Inserting at 0 puts a later
    // icon before an earlier one.
    static_cast<QHBoxLayout*>(layout())->insertWidget(0, icon, 0, Qt::AlignVCenter);
}

void DetailLine::addTrailing(QWidget* action) {
    action->setParent(this);
    static_cast<QHBoxLayout*>(layout())->addWidget(action, 0, Qt::AlignVCenter);
}

void dropLines(QVBoxLayout& column) {
    // takeAt(0) hands over the layout item and returns null once the column is empty, which ends
    // the loop.
    while (QLayoutItem* item = column.takeAt(0)) {
        if (QWidget* line = item->widget()) {
            line->hide();
            line->deleteLater();
        }
        // Deleting the layout item leaves its widget alive, hence the separate deleteLater above.
        delete item;
    }
}

} // namespace velto
