#pragma once

#include <QLayout>
#include <vector>

namespace velto {

// Lays its items out in a row that wraps onto further lines when it does not fit, `spacing()` apart
// both ways, each line aligned to the left, the centre or the right; items shorter than their line sit
// in its middle, or on its bottom with Qt::AlignBottom.
class FlowLayout : public QLayout {
public:
    FlowLayout(int spacing, Qt::Alignment lineAlignment, QWidget* parent = nullptr);
    ~FlowLayout() override;
    FlowLayout(const FlowLayout&) = delete;
    FlowLayout& operator=(const FlowLayout&) = delete;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in `rect` when `apply`; returns the height they take, margins included.
    int arrange(const QRect& rect, bool apply) const;

    std::vector<QLayoutItem*> items;
    Qt::Alignment lineAlignment;
};

} // namespace velto
