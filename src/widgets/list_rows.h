#pragma once

#include <QEvent>
#include <QMouseEvent>
#include <QRect>
#include <QStyle>
#include <initializer_list>
#include <optional>

class QPainter;
class QString;
class QStyleOptionViewItem;

// What the list delegates share: the row's tint, its two lines of text and the part a click hits.
namespace velto {

// Tints a list row in any of the `tinted` states: the row the keyboard stands on or the chosen one, unless
// told otherwise.
void paintRowTint(QPainter& painter, const QStyleOptionViewItem& option,
                  QStyle::State tinted = QStyle::State_Selected | QStyle::State_HasFocus);

// The row's bold title over its muted subtitle, each one line cut to `width` from `left`, the pair
// centred on the row's middle.
void paintRowTexts(QPainter& painter, const QStyleOptionViewItem& option, int left, int width,
                   const QString& title, const QString& subtitle);

// The part of the row a left click was released on, when the event is such a release; `partRect` tells
// where each part lies in the row.
template <typename Part>
std::optional<Part> releasedOnPart(const QEvent& event, const QRect& row, std::initializer_list<Part> parts,
                                   QRect (*partRect)(const QRect&, Part)) {
    if (event.type() != QEvent::MouseButtonRelease)
        return std::nullopt;
    const auto& click = static_cast<const QMouseEvent&>(event);
    if (click.button() != Qt::LeftButton)
        return std::nullopt;
    for (const Part part : parts) {
        if (partRect(row, part).contains(click.position().toPoint()))
            return part;
    }
    return std::nullopt;
}

} // namespace velto
