#pragma once

#include "data/store/store_state.h"

#include <QAbstractButton>
#include <QWidget>
#include <vector>

class QHBoxLayout;

namespace velto {

class VeltoStore;

// One destination of the bottom bar: the section's icon over its label, an indicator behind the
// icon when selected.
class BottomNavDestination : public QAbstractButton {
    Q_OBJECT

public:
    BottomNavDestination(QString icon, QWidget* parent);
    void setSelected(bool selected);
    bool isSelected() const { return selected; }
    QSize sizeHint() const override { return {72, 72}; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString icon;
    bool selected = false;
};

// The narrow layout's navigation bar: one destination per section of the narrow navigation.
class BottomNav : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 72;

    explicit BottomNav(VeltoStore& store, QWidget* parent = nullptr);

    void show(const std::vector<VeltoSection>& sections);
    void refresh();
    // The destination shown selected: the current section's, else "Más", else the first.
    int selectedIndex() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VeltoStore& store;
    std::vector<VeltoSection> sections;
    std::vector<BottomNavDestination*> destinations;
    QHBoxLayout* row;
};

} // namespace velto
