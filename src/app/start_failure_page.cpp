/*
 * Lays out the page for a failed start as one centred column: logo, title, advice and a button
 * that closes the window. Equal stretches at the top and bottom keep the group in the middle at
 * any window height.
 */
#include "app/start_failure_page.h"

#include "widgets/labels/text_labels.h"
#include "widgets/velto_brand.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {

// Used both to fix the width of the text box and to work out its height, so the two must stay the
// same number.
constexpr int failureTextWidth = 460;

} // namespace

StartFailurePage::StartFailurePage(const StartFailure& failure, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("veltoStartFailure"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addStretch(1);
    column->addWidget(new VeltoLogo(56, 240, this), 0, Qt::AlignHCenter);
    column->addSpacing(8);

    // The texts wrap in a box of their own width, high enough for their lines.
    auto* texts = new QWidget(this);
    texts->setFixedWidth(failureTextWidth);
    auto* textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(10);
    QLabel* title = sectionTitle(failure.title, texts);
    title->setObjectName(QStringLiteral("veltoStartError"));
    title->setStyleSheet(QStringLiteral("font-size: 20px;"));
    QLabel* advice = mutedNote(failure.advice, texts);
    advice->setObjectName(QStringLiteral("veltoStartAdvice"));
    for (QLabel* text : {title, advice}) {
        text->setAlignment(Qt::AlignHCenter);
        text->setWordWrap(true);
        textColumn->addWidget(text);
    }
    // Asked only now, when both labels are in the layout and wrap: the height counts their lines
    // at 460 px plus the 10 px between them. Asked earlier, it would miss them.
    texts->setMinimumHeight(textColumn->heightForWidth(failureTextWidth));
    column->addWidget(texts, 0, Qt::AlignHCenter);

    column->addSpacing(8);
    auto* close = new QPushButton(QStringLiteral("Cerrar"), this);
    close->setObjectName(QStringLiteral("veltoStartClose"));
    close->setProperty("veltoRole", QStringLiteral("filled"));
    // Enter closes too: the button has the focus from the start.
    close->setAutoDefault(true);
    close->setMinimumWidth(160);
    column->addWidget(close, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // Focus given to the page goes on to the button.
    setFocusProxy(close);
    // Closing the last window ends the program.
    connect(close, &QPushButton::clicked, this, [this] { window()->close(); });
}

} // namespace velto
