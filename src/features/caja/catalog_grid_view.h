#pragma once

#include <QListView>
#include <QPersistentModelIndex>
#include <QTimer>

namespace velto {

class CatalogTileDelegate;

// The register's grid: tiles at most 240 px wide, 10 px apart, as tall as 240 px grown with the text
// scale. A tap or Enter picks a tile; a long press (a right click, or a press held 500 ms) or
// Shift+Enter picks it asking the quantity first.
class CatalogGridView : public QListView {
    Q_OBJECT

public:
    static constexpr int widestTile = 240;
    static constexpr std::chrono::milliseconds longPress{500};

    CatalogGridView(CatalogTileDelegate& delegate, QWidget* parent = nullptr);

signals:
    void picked(int row, bool askQtyFirst);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The width the rows are laid out in.
    int rowRoom() const;
    void arrangeTiles();

    CatalogTileDelegate& delegate;
    QTimer holdTimer;
    QPersistentModelIndex pressed;
    bool heldLong = false;
};

} // namespace velto
