#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QString>

namespace velto {

// A tappable row of a list: an icon, a title over a subtitle and, when asked, a chevron at its end.
// Enter, Return and Space press it; a checked row shows as selected.
class ListRow : public QAbstractButton {
    Q_OBJECT

public:
    explicit ListRow(bool chevron, QWidget* parent = nullptr);

    void setContent(const QString& icon, const QString& title, const QString& subtitle);
    // The title in bold (weight 700) instead of the regular weight.
    void setTitleBold(bool bold);
    QString iconName() const { return icon; }
    QString title() const { return titleLabel->text(); }
    QString subtitle() const { return subtitleLabel->text(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString icon;
    bool chevron;
    QLabel* titleLabel;
    QLabel* subtitleLabel;
};

} // namespace velto
