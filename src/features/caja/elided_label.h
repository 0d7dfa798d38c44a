#pragma once

#include <QLabel>

namespace velto {

// A one-line label that cuts its text with an ellipsis to the width it is given.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

    void setFullText(const QString& text);
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString full;
};

} // namespace velto
