#pragma once

#include "domain/pervia/insight.h"

#include <QFrame>

namespace velto {

// One insight of the panel: a dot in its severity's colour, the title, a "Nuevo" chip while it has not
// been looked at, the body, and its three actions, which wrap onto further lines when narrow. A dense
// card is drawn more compactly, for the category groups.
class InsightCard : public QFrame {
    Q_OBJECT

public:
    InsightCard(const VeltoInsight& insight, bool dense, QWidget* parent = nullptr);

signals:
    // The insight's own action ("Revisar catálogo…"), "Visto" and "No volver a mostrar".
    void actionRequested();
    void seenRequested();
    void dismissRequested();
};

} // namespace velto
