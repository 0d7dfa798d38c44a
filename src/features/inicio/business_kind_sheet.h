#pragma once

#include "domain/enums/business_kind.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class QWidget;

namespace velto {

// The icon each kind is picked by.
QString businessKindIcon(BusinessKind kind);

// Opens the "Tipo de negocio" sheet over `parent`, one row per kind with the current one selected;
// completes with the kind tapped, or none when the sheet was dismissed.
QCoro::Task<std::optional<BusinessKind>> askBusinessKind(QWidget* parent, BusinessKind current);

} // namespace velto
