#pragma once

#include "domain/pervia/insight.h"
#include "features/brain/assistant_openers.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QSet>
#include <QWidget>

class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace velto {

class VeltoStore;
struct AdaptiveSheetCaps;

// "Lo que detecté hoy": the active insights, the first three as priorities and all of them by
// category in groups that open collapsed, each with its action, "Visto" and "No volver a mostrar".
// It follows the store; a group the user opened stays open while the panel is shown.
class PerviaPanel : public QWidget {
    Q_OBJECT

public:
    PerviaPanel(VeltoStore& store, AssistantOpeners openers, QWidget* parent = nullptr);

    // Opens a panel over the window of `from`: a dialog from 700 px wide, a bottom sheet below;
    // completes when it is closed.
    static QCoro::Task<> show(QWidget& from, VeltoStore& store, AssistantOpeners openers);
    using QWidget::show;
    // The panel's room in either form.
    static AdaptiveSheetCaps caps();

    // The insight's action: marks it seen, then makes its section current and closes the panel, or
    // pushes its page over the panel, which shows again when the page is closed.
    void openRoute(const QString& insightId);

private:
    void refresh();
    void rebuild();
    QWidget* buildList(const std::vector<VeltoInsight>& active);
    QWidget* card(const VeltoInsight& insight, bool dense, QWidget* parent);
    void closePanel();
    void askAssistant();
    void push(AssistantDestination destination);

    VeltoStore& store;
    AssistantOpeners openers;
    QLabel* subtitle;
    QStackedLayout* body;
    QWidget* populated;
    QScrollArea* scroller;
    // The categories whose groups the user opened.
    QSet<InsightCategory> expanded;
    bool rebuildPending = false;
};

} // namespace velto
