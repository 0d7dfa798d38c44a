/*
 * Shows saved cuts as clickable rows with a title, a subtitle and a balance status.
 * PastCutList::show() takes the first cuts it is given, rebuilds the rows if their ids changed and
 * then marks the selected one. A row reports a click or a key press with a signal that carries no
 * data; the list answers by emitting cutChosen with its own copy of that row's cut.
 */
#include "features/reportes/cortes/past_cut_list.h"

#include "core/format.h"
#include "features/reportes/cortes/cut_labels.h"
#include "features/reportes/cortes/cut_texts.h"
#include "theme/velto_theme.h"
#include "widgets/labels/text_labels.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace velto {

namespace {

// For example "<type> · Ana · 14 tks"; a cut without a user name reads "Caja" in its place.
QString pastCutTitle(const CashCut& cut) {
    return cashCutTypeLabel(cut.type) + QStringLiteral(" · ") +
           cut.userName.value_or(QStringLiteral("Caja")) + QStringLiteral(" · ") +
           QString::number(cut.ticketCount) + QStringLiteral(" tks");
}

QString pastCutSubtitle(const CashCut& cut) {
    return formatDateTime(cut.createdAt) + QStringLiteral(" · Contado ") + money().format(cut.mxn.counted) +
           QStringLiteral(" / ") + moneyUsd().format(cut.usd.counted);
}

} // namespace

// The row keeps only the id. All its texts are formatted here once, so showing other figures takes
// a new row.
PastCutRow::PastCutRow(const CashCut& cut, QWidget* parent)
    : QFrame(parent)
    , id(cut.id) {
    setObjectName(QStringLiteral("pastCutRow"));
    setProperty("cutId", cut.id);
    // Strong focus lets the row be reached with Tab as well as by clicking, which keyPressEvent()
    // depends on.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    QLabel* title = cutLabel(pastCutTitle(cut), 14, 600, this);
    title->setObjectName(QStringLiteral("pastCutTitle"));
    QLabel* subtitle = cutLabel(pastCutSubtitle(cut), 12, 400, this);
    subtitle->setObjectName(QStringLiteral("pastCutSubtitle"));
    subtitle->setProperty("veltoRole", QStringLiteral("muted"));
    subtitle->setWordWrap(true);
    const QString statusText = pastCutStatus(cut);
    QLabel* status = cutLabel(statusText, 12, 600, this);
    status->setObjectName(QStringLiteral("pastCutStatus"));
    // Compares with the exact word pastCutStatus() returns for a balanced cut. If that word
    // changes there, it must change here too, or balanced cuts would get the error look.
    if (statusText == QStringLiteral("Cuadra"))
        status->setStyleSheet(QStringLiteral("color: palette(highlight);"));
    else
        status->setProperty("veltoRole", QStringLiteral("error"));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(12, 8, 12, 8);
    line->setSpacing(12);
    line->addLayout(texts, 1);
    line->addWidget(status);
}

// The selection exists only as paint, so a change has to ask for a repaint.
void PastCutRow::setSelected(bool on) {
    if (selected == on)
        return;
    selected = on;
    update();
}

void PastCutRow::paintEvent(QPaintEvent* event) {
    // The tint goes under the frame, and the inner scope ends this painter before the base class
    // paints on the same widget.
    if (selected) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), 12, 12);
        painter.fillPath(box, withOpacity(VeltoTheme::of(this).colors.primary, 0.08));
    }
    QFrame::paintEvent(event);
}

void PastCutRow::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that was pressed even when the pointer has left it. The
    // position check lets the user drag off the row to cancel.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void PastCutRow::keyPressEvent(QKeyEvent* event) {
    // Key_Enter is the one on the numeric keypad.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit clicked();
        return;
    }
    QFrame::keyPressEvent(event);
}

PastCutList::PastCutList(QWidget* parent)
    : QWidget(parent)
    , rows(new QVBoxLayout) {
    setObjectName(QStringLiteral("pastCutList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QLabel* heading = sectionTitle(QStringLiteral("Anteriores"), this);
    heading->setObjectName(QStringLiteral("pastCutsHeading"));
    column->addWidget(heading);
    rows->setSpacing(2);
    column->addLayout(rows);
    // Hidden until show() receives at least one cut.
    setVisible(false);
}

void PastCutList::show(const std::vector<CashCut>& cuts, const std::optional<QString>& selectedId) {
    // With 15 cuts, the first 12 are listed; with 3, all of them.
    const auto listed = std::min<std::size_t>(cuts.size(), shownCount);
    QStringList ids;
    for (std::size_t at = 0; at < listed; ++at)
        ids << cuts[at].id;
    setVisible(listed > 0);
    // The comparison covers ids and their order, so a new cut at the front rebuilds the rows,
    // while a mere change of selection keeps them and their focus.
    if (ids != shownIds) {
        shownIds = ids;
        // Deleting a row also takes it out of the layout; the pointers left in `shownRows` are
        // dropped right after.
        for (PastCutRow* row : shownRows)
            delete row;
        shownRows.clear();
        for (std::size_t at = 0; at < listed; ++at) {
            auto* row = new PastCutRow(cuts[at], this);
            // The click comes long after this call, when the caller's vector may be gone, so the
            // lambda holds a copy.
            const CashCut cut = cuts[at];
            connect(row, &PastCutRow::clicked, this, [this, cut] { emit cutChosen(cut); });
            rows->addWidget(row);
            shownRows.push_back(row);
        }
    }
    // Runs for kept rows as well. An empty `selectedId` equals no id and clears the selection.
    for (PastCutRow* row : shownRows)
        row->setSelected(selectedId == row->cutId());
}

} // namespace velto
