/*
 * A plain text field that sets its own fixed height from the number of laid out lines. Each change
 * of document size, and each style or font change, runs fitToText, which goes through
 * heightForLines; sizeHint then reports the height so fixed.
 */
#include "features/brain/brain_question_input.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextDocument>

namespace velto {

BrainQuestionInput::BrainQuestionInput(QWidget* parent)
    : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("brainQuestion"));
    setAccessibleName(QStringLiteral("Pregunta"));
    setPlaceholderText(QStringLiteral("Escribe una pregunta…"));
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The plain text layout measures the document in lines, wrapped ones included.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &BrainQuestionInput::fitToText);
    fitToText();
}

// With a line spacing of 18, a document margin of 4 and no frame, one line needs 18 + 8 + 2 = 28
// px and four need 72 + 8 + 2 = 82 px.
int BrainQuestionInput::heightForLines(int lines) const {
    const QMargins frame = contentsMargins();
    const int documentMargin = int(2 * document()->documentMargin());
    return lines * fontMetrics().lineSpacing() + documentMargin + frame.top() + frame.bottom() + 2;
}

QSize BrainQuestionInput::sizeHint() const {
    return {QPlainTextEdit::sizeHint().width(), height()};
}

QSize BrainQuestionInput::minimumSizeHint() const {
    return {QPlainTextEdit::minimumSizeHint().width(), heightForLines(1)};
}

void BrainQuestionInput::fitToText() {
    const int lines = int(document()->documentLayout()->documentSize().height());
    // Six lines show as four with a scroll bar.
    const int shown = std::clamp(lines, 1, maxLines);
    setVerticalScrollBarPolicy(lines > maxLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setFixedHeight(heightForLines(shown));
}

bool BrainQuestionInput::event(QEvent* event) {
    // The base class goes first, so the new style or font is in place when the height is measured
    // again.
    const bool handled = QPlainTextEdit::event(event);
    // The frame and the font the height is measured with change as the style sheet applies.
    const QEvent::Type type = event->type();
    if (type == QEvent::Polish || type == QEvent::StyleChange || type == QEvent::FontChange)
        fitToText();
    return handled;
}

void BrainQuestionInput::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter never reaches the base class, so no line break is added and the text stays as it was
    // for the listener to read.
    if (enter && !event->modifiers().testFlag(Qt::ShiftModifier)) {
        emit submitted();
        return;
    }
    if (enter) {
        // For Shift+Enter the base class would put a line separator inside the same paragraph;
        // this starts a new one.
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace velto
