/*
 * Builds the staff form, waits on askRosterName() for the outcome, and turns the fields into a
 * member to store. `existing` both fills the form and serves as the base of the result, so
 * whatever the form does not show passes through unchanged.
 */
#include "features/agenda/staff_dialog.h"

#include "core/blank_text.h"
#include "core/ids.h"
#include "data/store/giro_config.h"
#include "features/agenda/roster_dialog.h"
#include "features/agenda/roster_switch.h"
#include "widgets/labels/text_labels.h"
#include "widgets/responsive_dialog.h"
#include "widgets/toggle_switch.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int staffDialogWidth = 440;

} // namespace

QCoro::Task<std::optional<StaffMember>> askStaffMember(QWidget& context, const GiroConfig& vocab,
                                                       std::optional<StaffMember> existing) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    reserveDialogWidth(*column, staffDialogWidth);

    auto* name = new QLineEdit(existing ? existing->name : QString(), body);
    name->setObjectName(QStringLiteral("staffName"));
    column->addWidget(captionedField(QStringLiteral("Nombre"), name, body));
    auto* job = new QLineEdit(existing ? existing->title.value_or(QString()) : QString(), body);
    job->setObjectName(QStringLiteral("staffTitle"));
    column->addWidget(captionedField(QStringLiteral("Puesto (médico, estilista, técnico…)"), job, body));
    // A new member starts as active.
    ToggleSwitch* active = activeInAgendaSwitch(existing ? existing->active : true, *column, body);

    const std::optional<QString> trimmedName =
        co_await askRosterName(context, vocab.staffSingular, QStringLiteral("staffDialog"), body, *name);
    if (!trimmedName)
        co_return std::nullopt;

    StaffMember member;
    if (existing) {
        // The full copy comes first, and the form's three values overwrite it below.
        member = *existing;
    } else {
        member.id = newUuid();
        member.color = StaffMember::defaultColor;
    }
    member.name = *trimmedName;
    // The fields are still readable here: askRosterName() only scheduled the dialog's deletion,
    // which waits for the event loop. A missing title was shown as empty text and goes through
    // trimmedOrNone() on the way back.
    member.title = trimmedOrNone(job->text());
    member.active = active->isChecked();
    co_return member;
}

} // namespace velto
