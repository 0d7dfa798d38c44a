#pragma once

#include <QLabel>

namespace velto {

// The text wrapped into at most `maxLines` lines of `width`, its own line breaks kept; the last line takes
// the rest of the text, cut with an ellipsis when it does not fit.
QString fitLines(const QString& text, const QFont& font, int width, int maxLines);

// A label that wraps its text into at most `maxLines` lines of the width it is given, the last cut with
// an ellipsis; the whole text is its tooltip.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr, int maxLines = 1);

    void setFullText(const QString& text);
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    int maxLines;
    QString full;
};

} // namespace velto
