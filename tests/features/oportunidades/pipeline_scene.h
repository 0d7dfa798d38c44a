#pragma once

#include "features/oportunidades/etapas/etapas_oportunidades_page.h"
#include "features/oportunidades/tablero/opportunity_board.h"
#include "oportunidades_scene.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <functional>

namespace velto::test {

// The stage list as names, in order.
inline QStringList stageNames(const VeltoStore& store) {
    QStringList names;
    for (const OpportunityStageDefinition& stage : store.state().opportunityStages)
        names << stage.name;
    return names;
}

inline EtapasOportunidadesPage* pushStagesPage(OpportunityScene& scene) {
    auto* page = new EtapasOportunidadesPage(scene.store());
    scene.app->navigator().push(page, page->windowTitle());
    QCoreApplication::processEvents();
    return page;
}

// The board as the follow-ups workspace holds it: 390 px high on a page of its own.
inline OpportunityBoard* pushBoard(OpportunityScene& scene, BookOpportunity book = {}) {
    auto* host = new QWidget;
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 16, 0, 0);
    auto* board = new OpportunityBoard(scene.store(), std::move(book), host);
    board->setFixedHeight(390);
    column->addWidget(board);
    column->addStretch(1);
    scene.app->navigator().push(host, QStringLiteral("Tablero"));
    QCoreApplication::processEvents();
    return board;
}

// The pointer as the widget it pressed sees it: every move and the release go to that widget, as the
// toolkit's implicit grab sends them.
class HeldPointer {
public:
    // Presses at `from` in the widget and moves past the drag distance.
    HeldPointer(QWidget& grabbed, QPoint from)
        : grabbed(grabbed) {
        const QPoint start = grabbed.mapToGlobal(from);
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        moveTo(start + QPoint(0, QApplication::startDragDistance() + 2));
    }
    void moveTo(QPoint global) { send(QEvent::MouseMove, global, Qt::LeftButton); }
    void releaseAt(QPoint global) {
        send(QEvent::MouseButtonRelease, global, Qt::NoButton);
        QCoreApplication::processEvents();
    }

private:
    void send(QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(grabbed.mapFromGlobal(global)), QPointF(global), Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(&grabbed, &event);
    }

    QWidget& grabbed;
};

// Presses `grabbed` at `from`, moves past the drag distance, then to `to` (global); `whileOver` runs
// with the pointer there, before the button is let go.
inline void dragTo(QWidget& grabbed, QPoint from, QPoint to, const std::function<void()>& whileOver = {}) {
    HeldPointer pointer(grabbed, from);
    pointer.moveTo(to);
    if (whileOver)
        whileOver();
    pointer.releaseAt(to);
}

inline QAction* menuEntry(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

inline QStringList menuTexts(QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << action->text();
    return texts;
}

} // namespace velto::test
