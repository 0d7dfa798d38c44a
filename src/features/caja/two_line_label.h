#pragma once

#include <QLabel>

namespace velto {

// A label that wraps its text into at most two lines of the width it is given, the second cut with an
// ellipsis.
class TwoLineLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

    void setFullText(const QString& text);
    const QString& fullText() const { return full; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    QString full;
};

} // namespace velto
