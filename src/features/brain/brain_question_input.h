#pragma once

#include <QPlainTextEdit>

namespace velto {

// The question field: one line high, growing with its text up to four and scrolling beyond. Enter
// submits it, Shift+Enter starts a new line and Tab leaves it.
class BrainQuestionInput : public QPlainTextEdit {
    Q_OBJECT

public:
    static constexpr int maxLines = 4;

    explicit BrainQuestionInput(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void submitted();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    int heightForLines(int lines) const;
    void fitToText();
};

} // namespace velto
