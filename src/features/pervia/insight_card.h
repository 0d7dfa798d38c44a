#pragma once

#include "domain/pervia/insight.h"

#include <QFrame>

namespace velto {

// One insight of the panel: a dot in its severity's colour, the title, a "Nuevo" chip while it has not
// been looked at, the body, and its three actions, which wrap onto further lines when narrow. An action
// that the signed-in user may not run is disabled, with the reason beside it. A dense card is drawn more
// compactly, for the category groups.
class InsightCard : public QFrame {
    Q_OBJECT

public:
    InsightCard(const VeltoInsight& insight, bool dense, bool actionOffered, QWidget* parent = nullptr);

signals:
    // The insight's own action ("Revisar catálogo…"), "Visto" and "No volver a mostrar".
    void actionRequested();
    void seenRequested();
    void dismissRequested();
};

} // namespace velto
