#include "features/config/tipo_cambio_rate_dialog.h"

#include "widgets/responsive_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace velto {

QCoro::Task<std::optional<QString>> askInternalRate(QWidget* parent, double current) {
    auto* body = new QWidget;
    auto* caption = new QLabel(QStringLiteral("Pesos por 1 USD"), body);
    caption->setProperty("veltoRole", QStringLiteral("muted"));
    auto* field = new QLineEdit(QString::number(current, 'f', 4), body);
    field->setObjectName(QStringLiteral("internalRateField"));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(caption);
    column->addWidget(field);

    const QPointer<ResponsiveDialog> dialog =
        new ResponsiveDialog(parent, QStringLiteral("Tipo de cambio interno"), body);
    dialog->setObjectName(QStringLiteral("internalRateDialog"));
    dialog->addAction(QStringLiteral("Cancelar"), dialogCancelled);
    dialog->addAction(QStringLiteral("Guardar"), dialogConfirmed, true);
    field->setFocus();
    field->selectAll();
    const std::optional<int> answer = co_await dialog->ask();
    // Gone with its parent while it was open.
    if (dialog.isNull())
        co_return std::nullopt;
    const QString typed = field->text();
    dialog->deleteLater();
    if (answer != dialogConfirmed)
        co_return std::nullopt;
    co_return typed;
}

} // namespace velto
