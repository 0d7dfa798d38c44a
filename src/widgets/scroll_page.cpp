/*
 * Puts a page's content into a scroll area that fills the page, and adjusts the bottom margin of
 * the content's layout to the cover reported by followFloatingCover.
 */
#include "widgets/scroll_page.h"

#include "widgets/floating_cover.h"
#include "widgets/foot_control.h"

#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velto {

void keepEndClearOfFloats(QScrollArea& scroll, QWidget& content) {
    const QPointer<QWidget> kept(&content);
    // The callback holds the content through a QPointer, as it may be called after the content is
    // gone. -1 means that the layout's own margin has not been read yet; it is read before the
    // first change, so growth never adds up: with an own margin of 16, a cover of 72 gives 72 and
    // a cover of 0 gives 16 again.
    followFloatingCover(scroll, [kept, ownMargin = -1](int cover) mutable {
        QLayout* layout = kept != nullptr ? kept->layout() : nullptr;
        if (layout == nullptr)
            return;
        QMargins margins = layout->contentsMargins();
        if (ownMargin < 0)
            ownMargin = margins.bottom();
        const auto children = kept->findChildren<QWidget*>();
        const bool endsInFoot = std::any_of(children.begin(), children.end(),
                                            [](const QWidget* child) { return isFootControl(*child); });
        margins.setBottom(endsInFoot ? ownMargin : std::max(ownMargin, cover));
        layout->setContentsMargins(margins);
    });
}

QScrollArea* scrollPageOver(QWidget& page, QWidget* content, Qt::Orientations scrolls) {
    auto* scroll = new QScrollArea(&page);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page's own controls take the focus; the scroll area would be a tab stop that shows nothing.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    if (!scrolls.testFlag(Qt::Horizontal))
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    keepEndClearOfFloats(*scroll, *content);
    return scroll;
}

} // namespace velto
