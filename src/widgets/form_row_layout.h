#pragma once

#include <QLayout>
#include <optional>
#include <vector>

namespace velto {

// Fields side by side from 440 px of the width it is given, stacked one under the other below it.
// Side by side, a field with a stretch shares the spare width and a gap keeps its width; stacked,
// every field takes the full width at its own height and a gap becomes 12 px high.
class FormRowLayout : public QLayout {
public:
    static constexpr int sideBySideFrom = 440;
    static constexpr int stackedGap = 12;

    // `crossAlignment` places the fields of a row: Qt::AlignVCenter, Qt::AlignTop or
    // Qt::AlignBottom.
    explicit FormRowLayout(Qt::Alignment crossAlignment, QWidget* parent = nullptr);
    ~FormRowLayout() override;
    FormRowLayout(const FormRowLayout&) = delete;
    FormRowLayout& operator=(const FormRowLayout&) = delete;

    void addField(QWidget* field, int stretch);
    void addGap(int width);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        QLayoutItem* item;
        int stretch;
        std::optional<int> gapWidth; // set for a gap

        // A field hidden for now takes no room; a gap always does.
        bool takesRoom() const { return gapWidth || !item->isEmpty(); }
        bool isShownField() const { return !gapWidth && !item->isEmpty(); }
    };

    // Each entry's width side by side in `width`.
    std::vector<int> rowWidths(int width) const;
    // Lays the entries out in `area` when `apply`; returns the height they take.
    int arrangeRow(const QRect& area, bool apply) const;
    int arrangeStacked(const QRect& area, bool apply) const;
    int arrange(const QRect& area, bool apply) const;

    std::vector<Entry> entries;
    Qt::Alignment crossAlignment;
};

} // namespace velto
