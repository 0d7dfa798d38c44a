/*
 * Lays out one PDF page from a list of blocks. The add methods only store blocks in order; nothing
 * is measured or drawn until toPdf, which measures the blocks, settles the paper size and the
 * scale, and then paints from top to bottom. heightOf and paint both branch on the kind of block
 * and have to agree, because each block is painted into the height measured for it. toPdf keeps
 * its results local and leaves the blocks alone, so it can be called again.
 */
#include "documents/pdf_canvas.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <numeric>

namespace velto {

namespace {

// One device unit is one point, so every size of the layout is the size on paper.
constexpr int pointsPerInch = 72;
// Far more than any page: text is measured without a height limit.
constexpr double unboundedHeight = 1e7;

// Joins several lambdas into one visitor for std::visit. A new kind of block that no lambda
// accepts stops the build, which points to each visit that needs a case for it.
template <class... Visitors> struct Overloaded : Visitors... { using Visitors::operator()...; };

QFont fontOf(const PdfTextStyle& style) {
    QFont font;
    font.setFamilies({QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(style.pointSize);
    font.setBold(style.bold);
    return font;
}

// Shared by measuring and drawing, so that text breaks into the same lines in both.
int textFlags(const PdfTextStyle& style) {
    return int(style.alignment | Qt::AlignTop) | Qt::TextWordWrap;
}

// An empty text still takes one line, so that a blank value keeps its place.
double textHeight(const QString& text, const PdfTextStyle& style, double width, QPaintDevice& device) {
    // The metrics are tied to the device because a point size turns into device units through its
    // resolution; without it the text would be measured for the screen.
    const QFontMetricsF metrics(fontOf(style), &device);
    // The width is kept at 1 or more because padding can use up a narrow column and leave nothing
    // or less.
    const QRectF bounds =
        metrics.boundingRect(QRectF(0, 0, std::max(width, 1.0), unboundedHeight), textFlags(style), text);
    return std::max(bounds.height(), metrics.height());
}

void drawText(QPainter& painter, const QString& text, const PdfTextStyle& style, const QRectF& area) {
    painter.setFont(fontOf(style));
    painter.setPen(style.color);
    painter.drawText(area, textFlags(style), text);
}

// Widths of 60, 0 and 0 in a row 260 wide give 60, 100 and 100. When the fixed widths already
// exceed the row, the shared columns get 0 and the fixed ones are not reduced. rowHeight and
// paintRow both call this, so the columns measured are the columns drawn.
std::vector<double> columnWidths(const PdfGrid& grid, double width) {
    const double fixed = std::accumulate(grid.widths.begin(), grid.widths.end(), 0.0);
    const auto shared = std::ranges::count(grid.widths, 0.0);
    const double share = shared > 0 ? std::max(width - fixed, 0.0) / double(shared) : 0.0;
    std::vector<double> widths;
    for (const double column : grid.widths)
        widths.push_back(column > 0 ? column : share);
    return widths;
}

} // namespace

PdfCanvas::PdfCanvas(QSizeF pagePoints, double marginPoints, Overflow overflow)
    : PdfCanvas(pagePoints, PdfMargins{.topAndBottom = marginPoints, .sides = marginPoints}, overflow) {}

PdfCanvas::PdfCanvas(QSizeF pagePoints, PdfMargins margins, Overflow overflow)
    : page(pagePoints)
    , margins(margins)
    , overflow(overflow) {}

void PdfCanvas::addText(const QString& text, const PdfTextStyle& style) {
    blocks.emplace_back(Text{text, style});
}

void PdfCanvas::addGap(double points) {
    blocks.emplace_back(Gap{points});
}

void PdfCanvas::addRule(double thickness, const QColor& color) {
    blocks.emplace_back(Rule{thickness, color});
}

void PdfCanvas::addRow(const PdfGrid& grid, std::vector<PdfCell> cells) {
    blocks.emplace_back(PdfRow{grid, std::move(cells)});
}

void PdfCanvas::addBox(const PdfFrame& frame, std::vector<PdfRow> rows) {
    blocks.emplace_back(Box{frame, std::move(rows)});
}

void PdfCanvas::addStretch() {
    blocks.emplace_back(Stretch{});
}

// The tallest cell sets the height of the whole row. Cells beyond the grid's columns are neither
// measured here nor drawn by paintRow.
double PdfCanvas::rowHeight(const PdfRow& row, double width, QPaintDevice& device) {
    const std::vector<double> widths = columnWidths(row.grid, width);
    double tallest = 0;
    for (std::size_t column = 0; column < row.cells.size() && column < widths.size(); ++column) {
        const PdfCell& cell = row.cells[column];
        const double inner = widths[column] - 2 * row.grid.padding;
        tallest = std::max(tallest, textHeight(cell.text, cell.style, inner, device));
    }
    // With a tallest text of 10, padding 2 and row spacing 1, the row takes 10 + 4 + 2 = 16
    // points.
    return tallest + 2 * row.grid.padding + 2 * row.grid.rowSpacing;
}

double PdfCanvas::heightOf(const Block& block, double width, QPaintDevice& device) {
    return std::visit(Overloaded{
                          [&](const Text& text) { return textHeight(text.text, text.style, width, device); },
                          [](const Gap& gap) { return gap.points; },
                          [](const Rule& rule) { return rule.thickness; },
                          [&](const PdfRow& row) { return rowHeight(row, width, device); },
                          [&](const Box& box) {
                              // The rows wrap at the width inside the frame's padding. paint has
                              // to take off the same padding, or the rows would wrap differently
                              // and no longer fit the height returned here. The border adds no
                              // height, as it is drawn inside the box's own area.
                              const double inner = width - 2 * box.frame.padding;
                              double height = 2 * box.frame.padding;
                              for (const PdfRow& row : box.rows)
                                  height += rowHeight(row, inner, device);
                              return height;
                          },
                          [](const Stretch&) { return 0.0; },
                      },
                      block);
}

void PdfCanvas::paintRow(const PdfRow& row, QPainter& painter, const QRectF& area) {
    // Takes off the spacing that rowHeight added, so the cell borders do not enclose it.
    const QRectF cells = area.adjusted(0, row.grid.rowSpacing, 0, -row.grid.rowSpacing);
    const std::vector<double> widths = columnWidths(row.grid, cells.width());
    const double padding = row.grid.padding;
    double left = cells.left();
    for (std::size_t column = 0; column < row.cells.size() && column < widths.size(); ++column) {
        const QRectF cellArea(left, cells.top(), widths[column], cells.height());
        if (row.grid.borderWidth > 0) {
            painter.setPen(QPen(row.grid.borderColor, row.grid.borderWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(cellArea);
        }
        const PdfCell& cell = row.cells[column];
        // The text sets its own pen, so the border's colour does not carry over to it.
        drawText(painter, cell.text, cell.style, cellArea.adjusted(padding, padding, -padding, -padding));
        left += widths[column];
    }
}

void PdfCanvas::paint(const Block& block, QPainter& painter, const QRectF& area) {
    std::visit(Overloaded{
                   [&](const Text& text) { drawText(painter, text.text, text.style, area); },
                   [](const Gap&) {},
                   [&](const Rule& rule) { painter.fillRect(area, rule.color); },
                   [&](const PdfRow& row) { paintRow(row, painter, area); },
                   [&](const Box& box) {
                       // A pen is centred on the outline it draws, so moving the outline in by
                       // half its width keeps the whole border inside the area: a border of 0.5
                       // moves in by 0.25.
                       const double half = box.frame.borderWidth / 2;
                       painter.setPen(QPen(box.frame.borderColor, box.frame.borderWidth));
                       painter.setBrush(Qt::NoBrush);
                       painter.drawRect(area.adjusted(half, half, -half, -half));
                       const QRectF inner = area.adjusted(box.frame.padding, box.frame.padding,
                                                          -box.frame.padding, -box.frame.padding);
                       double top = inner.top();
                       for (const PdfRow& row : box.rows) {
                           // Only the total height of a box was kept, so each row is measured
                           // again, at the same width and on the same device as in heightOf.
                           const double height = rowHeight(row, inner.width(), *painter.device());
                           paintRow(row, painter, QRectF(inner.left(), top, inner.width(), height));
                           top += height;
                       }
                   },
                   [](const Stretch&) {},
               },
               block);
}

std::vector<double> PdfCanvas::heights(double width, QPaintDevice& device) const {
    std::vector<double> measured;
    measured.reserve(blocks.size());
    for (const Block& block : blocks)
        measured.push_back(heightOf(block, width, device));
    return measured;
}

QByteArray PdfCanvas::toPdf(const QString& title) const {
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    {
        // This block ends before the buffer is read. The painter is declared after the writer and
        // so is destroyed first, which ends the painting and completes the PDF; reading the bytes
        // inside the block would give an unfinished file.
        QPdfWriter writer(&bytes);
        writer.setResolution(pointsPerInch);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Velto"));

        // Text is measured on the writer before its page is set: the size of a page changes no metric.
        const double width = page.width() - 2 * margins.sides;
        const double bodyHeight = page.height() - 2 * margins.topAndBottom;
        std::vector<double> measured = heights(width, writer);
        const double natural = std::accumulate(measured.begin(), measured.end(), 0.0);
        const bool grows = overflow == Overflow::growPage && natural > bodyHeight;
        // Only the height grows. The width stays, so the heights already measured still hold.
        const QSizeF paper(page.width(), grows ? natural + 2 * margins.topAndBottom : page.height());
        writer.setPageLayout(QPageLayout(
            QPageSize(paper, QPageSize::Point, QString(), QPageSize::ExactMatch),
            paper.width() > paper.height() ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));

        // On a page that grows this equals the natural height, so the scale below stays at 1.
        const double available = grows ? natural : bodyHeight;
        // A body too tall is laid out wider by the same factor it is then shrunk by, so it still fills
        // the width; wider text wraps less, so it is no taller than before and fits.
        const double scale = natural > available ? available / natural : 1.0;
        // A body 1000 high with 800 available gives a scale of 0.8. With a column 400 wide the
        // text is measured again at 500, and a result of at most 1000 shrinks to at most 800.
        if (scale < 1.0)
            measured = heights(width / scale, writer);
        const double used = std::accumulate(measured.begin(), measured.end(), 0.0);
        const auto stretches = std::ranges::count_if(
            blocks, [](const Block& block) { return std::holds_alternative<Stretch>(block); });
        // Worked out in units before scaling. In the same example the room is 800 / 0.8 = 1000; if
        // the wider body now takes 940, two stretches get 30 each. Without stretches the rest
        // stays blank at the bottom.
        const double stretchHeight =
            stretches > 0 ? std::max(available / scale - used, 0.0) / double(stretches) : 0.0;

        QPainter painter(&writer);
        painter.setRenderHint(QPainter::Antialiasing);
        // The page layout has no margins of its own, so they are applied here. Moving comes before
        // scaling, otherwise the margins would shrink with the body.
        painter.translate(margins.sides, margins.topAndBottom);
        painter.scale(scale, scale);
        double top = 0;
        for (std::size_t index = 0; index < blocks.size(); ++index) {
            // The measured heights run parallel to the blocks. A stretch was measured as 0, so its
            // share is put in here.
            const double height =
                std::holds_alternative<Stretch>(blocks[index]) ? stretchHeight : measured[index];
            // Dividing by the scale cancels the painter's scaling, so the block fills the column
            // on paper.
            paint(blocks[index], painter, QRectF(0, top, width / scale, height));
            top += height;
        }
    }
    return bytes.data();
}

} // namespace velto
