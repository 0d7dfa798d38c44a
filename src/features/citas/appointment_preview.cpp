/*
 * Builds a dialog that shows one appointment, suspends the caller until it is closed, and turns
 * the way it was closed into an optional choice. Results come by two routes: the dialog's own
 * actions are read from the answer of ask(), while the quick buttons inside the body record their
 * choice in a local variable and accept the dialog. The quick buttons and the charge action are
 * added only when isOpenAppointment holds, so other appointments can just be closed or edited.
 */
#include "features/citas/appointment_preview.h"

#include "core/format.h"
#include "data/store/velto_store.h"
#include "features/agenda/appointment_labels.h"
#include "features/citas/appointment_look.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/responsive_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int previewWidth = 420;

// The text can be selected with the mouse so that it can be copied out of the preview.
QLabel* wrappedLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// The appointment comes by value, so its copy lives in the coroutine frame. Both references are
// used only before the co_await, so nothing after the wait depends on them.
QCoro::Task<std::optional<PreviewChoice>> askAppointmentPreview(QWidget& context, const VeltoStore& store,
                                                                Appointment appointment) {
    const Customer* customer = store.customerById(appointment.customerId);
    const bool open = isOpenAppointment(appointment);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    reserveDialogWidth(*column, previewWidth);

    auto* when = wrappedLabel(formatDateTime(appointment.startAt), body);
    when->setObjectName(QStringLiteral("previewStart"));
    QFont titleFont = when->font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::DemiBold);
    when->setFont(titleFont);
    column->addWidget(when);
    column->addSpacing(12);
    auto* summary = wrappedLabel(appointmentSummary(store, appointment), body);
    summary->setObjectName(QStringLiteral("previewSummary"));
    column->addWidget(summary);
    column->addSpacing(12);
    auto* status = wrappedLabel(appointmentStatusLabel(appointment.status), body);
    status->setObjectName(QStringLiteral("previewStatus"));
    column->addWidget(status);
    // An extra whose id the store does not find still gets its line, with the bare id as its text.
    for (const QString& extraId : appointment.extraServiceIds) {
        const CatalogItem* extra = store.itemById(extraId);
        column->addWidget(
            wrappedLabel(QStringLiteral("✦ ") + (extra != nullptr ? extra->name : extraId), body));
    }
    // Notes that are absent or only blanks add neither a label nor the gap above it.
    if (appointment.notes && !appointment.notes->trimmed().isEmpty()) {
        column->addSpacing(12);
        auto* notes = wrappedLabel(*appointment.notes, body);
        notes->setObjectName(QStringLiteral("previewNotes"));
        column->addWidget(notes);
    }

    // The QPointer turns null if the dialog is destroyed during the wait, for example together
    // with its parent.
    QPointer<ResponsiveDialog> dialog = new ResponsiveDialog(
        &context, customer != nullptr ? customer->name : QStringLiteral("Reserva"), body, std::nullopt, true);
    dialog->setObjectName(QStringLiteral("appointmentPreview"));
    std::optional<PreviewChoice> choice;
    if (open) {
        const QColor accent = VeltoTheme::of(&context).colors.primary;
        auto* quick = new QHBoxLayout;
        quick->setContentsMargins(0, 12, 0, 0);
        quick->setSpacing(8);
        const auto addQuick = [&](const QString& text, const QString& name, std::optional<QString> icon,
                                  PreviewChoice picked) {
            auto* button = new QPushButton(text, body);
            button->setObjectName(name);
            button->setProperty("veltoRole", QStringLiteral("text"));
            if (icon)
                button->setIcon(materialIcon(*icon, accent));
            // The handler writes to the coroutine's local choice by reference, and does so before
            // accept() so that the value is in place when the coroutine resumes. With the dialog
            // as context, the connection ends when the dialog does.
            QObject::connect(button, &QPushButton::clicked, dialog, [&choice, dialog, picked] {
                choice = picked;
                dialog->accept();
            });
            quick->addWidget(button);
        };
        addQuick(QStringLiteral("Solicitar confirmación"), QStringLiteral("previewWhatsApp"),
                 QStringLiteral("chat"), PreviewChoice::whatsApp);
        addQuick(QStringLiteral("Cliente confirmó"), QStringLiteral("previewConfirm"), std::nullopt,
                 PreviewChoice::confirm);
        quick->addStretch(1);
        column->addLayout(quick);
    }

    enum Answer { closeAnswer, editAnswer, chargeAnswer };
    dialog->addAction(QStringLiteral("Cerrar"), closeAnswer);
    QPushButton* edit = dialog->addAction(QStringLiteral("Editar"), editAnswer);
    // Outlined: the plain button's look, with its border.
    edit->setProperty("veltoRole", QString());
    if (open)
        dialog->addAction(QStringLiteral("Cobrar"), chargeAnswer, true);

    const std::optional<int> answer = co_await dialog->ask();
    // This test has to come before any use of the dialog: if it was destroyed while waiting, the
    // result is none.
    if (dialog == nullptr)
        co_return std::nullopt;
    // Deletion waits for the event loop, because one of the dialog's own signals may still be on
    // the stack here.
    dialog->deleteLater();
    // An empty answer equals neither constant, so it falls through to the last return.
    if (answer == editAnswer)
        co_return PreviewChoice::edit;
    if (answer == chargeAnswer)
        co_return PreviewChoice::charge;
    // Still empty unless a quick button was clicked.
    co_return choice;
}

} // namespace velto
