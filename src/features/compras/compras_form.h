#pragma once

#include <QComboBox>
#include <QLabel>

class QFrame;
class QVBoxLayout;
class QWidget;

namespace velto {

// A drop-down that lets the wheel scroll the form on by unless it was chosen first: scrolling past a
// choice must not change it.
class ComprasComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit ComprasComboBox(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

// A form card headed by an icon and a title; `column` receives the layout its fields go in.
QFrame* comprasCard(const QString& title, const QString& icon, QWidget* parent, QVBoxLayout*& column);

// Two fields side by side, stacked when the form is narrow.
QWidget* comprasPairRow(QWidget* first, QWidget* second, QWidget* parent);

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
