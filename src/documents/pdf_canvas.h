#pragma once

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <variant>
#include <vector>

class QPaintDevice;
class QPainter;

namespace velto {

// How a text of a printed document looks. Sizes are in points.
struct PdfTextStyle {
    double pointSize = 9;
    bool bold = false;
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// One cell of a row: its text, wrapped at the cell's width.
struct PdfCell {
    QString text;
    PdfTextStyle style;
};

// The columns of a row: fixed widths, where 0 shares out what the fixed ones leave; the padding inside
// every cell and, when its width is above 0, the border drawn around each cell; the room kept free
// above and below the row, outside its cells.
struct PdfGrid {
    std::vector<double> widths;
    double padding = 0;
    double borderWidth = 0;
    QColor borderColor = Qt::lightGray;
    double rowSpacing = 0;
};

// One row of cells side by side; as many cells as the grid has columns.
struct PdfRow {
    PdfGrid grid;
    std::vector<PdfCell> cells;
};

// The border drawn around a box of rows and the room between it and the rows.
struct PdfFrame {
    double borderWidth = 0.5;
    QColor borderColor = Qt::black;
    double padding = 0;
};

// The free paper around the body: above and below it, and at its left and right.
struct PdfMargins {
    double topAndBottom = 0;
    double sides = 0;
};

// A single PDF page laid out as one column of blocks from top to bottom, each as wide as the page
// inside its margins. A body taller than the page is either scaled down as a whole or makes the page
// taller, so that nothing is lost; a shorter one gives what is left to its stretches.
class PdfCanvas {
public:
    enum class Overflow { scaleDown, growPage };

    PdfCanvas(QSizeF pagePoints, double marginPoints, Overflow overflow = Overflow::scaleDown);
    PdfCanvas(QSizeF pagePoints, PdfMargins margins, Overflow overflow = Overflow::scaleDown);

    void addText(const QString& text, const PdfTextStyle& style);
    void addGap(double points);
    // A horizontal line across the column.
    void addRule(double thickness, const QColor& color);
    // One row of cells side by side; as many cells as the grid has columns.
    void addRow(const PdfGrid& grid, std::vector<PdfCell> cells);
    // Rows inside one frame drawn around them all.
    void addBox(const PdfFrame& frame, std::vector<PdfRow> rows);
    // Space that grows to push what follows towards the bottom of the page.
    void addStretch();

    QByteArray toPdf(const QString& title) const;

private:
    struct Text {
        QString text;
        PdfTextStyle style;
    };
    struct Gap {
        double points;
    };
    struct Rule {
        double thickness;
        QColor color;
    };
    struct Box {
        PdfFrame frame;
        std::vector<PdfRow> rows;
    };
    struct Stretch {};
    using Block = std::variant<Text, Gap, Rule, PdfRow, Box, Stretch>;

    // The height of each block laid out at `width`, with nothing for the stretches.
    std::vector<double> heights(double width, QPaintDevice& device) const;
    static double heightOf(const Block& block, double width, QPaintDevice& device);
    static double rowHeight(const PdfRow& row, double width, QPaintDevice& device);
    static void paint(const Block& block, QPainter& painter, const QRectF& area);
    static void paintRow(const PdfRow& row, QPainter& painter, const QRectF& area);

    QSizeF page;
    PdfMargins margins;
    Overflow overflow;
    std::vector<Block> blocks;
};

} // namespace velto
