#include "widgets/scroll_page.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace velto {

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
    return scroll;
}

} // namespace velto
