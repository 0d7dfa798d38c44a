#pragma once

#include <QLabel>

class QFrame;
class QVBoxLayout;
class QWidget;

namespace velto {

// A card of a detail page: an optional icon, the bold title over the muted subtitle (lines apart by
// "\n") and an optional bold text at its end.
QFrame* comprasInfoCard(const QString& title, const QString& subtitle, const QString& trailing,
                        const QString& icon, QWidget* parent);

// A rounded chip with semi-bold text; a highlighted one stands out in the tertiary container colour.
class ComprasChip : public QLabel {
    Q_OBJECT

public:
    ComprasChip(const QString& text, bool highlight, QWidget* parent = nullptr);

    bool isHighlighted() const { return highlight; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool highlight;
};

} // namespace velto
