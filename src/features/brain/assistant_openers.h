#pragma once

#include <QPointer>
#include <functional>

class QWidget;

namespace velto {

class PushedPage;

// Screens of other sections that the assistant's screens open by a reply's or an insight's route,
// or by what an executed proposal created.
enum class AssistantDestination {
    reportesOverview,
    tickets,
    cortes,
    cotizaciones,
    seguimientos,
    citas,
    purchaseOrders,
    wmsHub,
};

// Filled by the navigation, so that the assistant, its insight panel and its summary open those
// screens without depending on them.
struct AssistantOpeners {
    // Pushes the destination's page on the navigator `from` lies in; null when there is none.
    std::function<QPointer<PushedPage>(QWidget& from, AssistantDestination destination)> push;
    // Opens the assistant's chat over the window of `from`.
    std::function<void(QWidget& from)> openAssistant;
};

} // namespace velto
