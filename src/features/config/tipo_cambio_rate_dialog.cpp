/*
 * Builds a captioned field holding the current rate and awaits the shared text dialog, returning
 * its answer as raw text that the caller still has to parse.
 */
#include "features/config/tipo_cambio_rate_dialog.h"

#include "widgets/ask_field_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velto {

QCoro::Task<std::optional<QString>> askInternalRate(QWidget* parent, double current) {
    auto* body = new QWidget;
    auto* caption = new QLabel(QStringLiteral("Pesos por 1 USD"), body);
    caption->setProperty("veltoRole", QStringLiteral("muted"));
    auto* field = new QLineEdit(QString::number(current, 'f', 4), body);
    field->setObjectName(QStringLiteral("internalRateField"));
    // Only a hint for input methods such as on-screen keyboards; it does not reject other
    // characters.
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(caption);
    column->addWidget(field);

    // With the whole text selected, typing replaces the old rate.
    field->selectAll();
    co_return co_await askFieldText(parent, QStringLiteral("Tipo de cambio interno"),
                                    QStringLiteral("internalRateDialog"), body, field);
}

} // namespace velto
