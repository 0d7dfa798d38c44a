/*
 * Shows a small dialog with one text field and hands the text back through a coroutine. The caller
 * is resumed once the dialog is answered, and only a confirmed answer carries text.
 */
#include "features/oportunidades/etapas/stage_name_dialog.h"

#include "widgets/labels/text_labels.h"
#include "widgets/responsive_dialog.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int stageNameDialogWidth = 420;
constexpr int stageNameMaxLength = 60;

} // namespace

QCoro::Task<std::optional<QString>> askStageName(QWidget& context,
                                                 std::optional<OpportunityStageDefinition> existing) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    reserveDialogWidth(*column, stageNameDialogWidth);
    auto* name = new QLineEdit(existing ? existing->name : QString(), body);
    name->setObjectName(QStringLiteral("stageName"));
    name->setMaxLength(stageNameMaxLength);
    column->addWidget(captionedField(QStringLiteral("Nombre"), name, body));

    const QPointer<ResponsiveDialog> dialog = new ResponsiveDialog(
        &context, existing ? QStringLiteral("Nombre de la etapa") : QStringLiteral("Nueva etapa"), body,
        std::nullopt, true);
    dialog->setObjectName(QStringLiteral("stageNameDialog"));
    dialog->addAction(QStringLiteral("Cancelar"), dialogCancelled);
    dialog->addAction(QStringLiteral("Guardar"), dialogConfirmed, true);
    // Asking and awaiting are separate steps so that the field can take the focus in between.
    QCoro::Task<std::optional<int>> asking = dialog->ask();
    name->setFocus();
    const std::optional<int> answer = co_await asking;
    // The dialog can be destroyed during the wait. The QPointer then reads null, and `name`, which
    // sits in its body, must not be touched.
    if (dialog == nullptr)
        co_return std::nullopt;
    const QString typed = name->text();
    dialog->deleteLater();
    // A field saved empty gives an empty string, which differs from none.
    if (answer != dialogConfirmed)
        co_return std::nullopt;
    co_return typed;
}

} // namespace velto
