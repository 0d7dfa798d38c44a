#pragma once

#include <QAbstractButton>

namespace velto {

// One row of the side navigation: icon and label side by side when expanded; collapsed, the icon
// above the first word of the label.
class NavTile : public QAbstractButton {
    Q_OBJECT

public:
    NavTile(QString icon, const QString& label, bool expanded, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return selected; }
    void setLabel(const QString& label);
    // What the row shows as its text: the whole label, or its first word when collapsed.
    QString shownText() const;
    // That text as the row draws it: set smaller to fit the collapsed rail, cut with an ellipsis when
    // it still does not fit.
    QString drawnLabel() const;

    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct LabelLine {
        QFont font;
        QRect rect;
        QString text;
    };
    LabelLine labelLine() const;

    QString icon;
    QString label;
    bool expanded;
    bool selected = false;
};

} // namespace velto
