#pragma once

#include "features/brain/assistant_openers.h"
#include "features/caja/catalog_filter.h"
#include "features/caja/efectivo/denom_pad.h"
#include "features/catalogo/catalog_filter.h"
#include "features/reportes/report_row.h"
#include "menu/report_kind.h"
#include "menu/velto_menu_catalog.h"
#include "platform/platform.h"
#include "widgets/sheets/adaptive_sheet.h"

#include <QMetaType>
#include <optional>

// The screens' types that their tests put in their data columns, brought in ahead of every screen test
// file by its precompiled header.
Q_DECLARE_METATYPE(velto::AdaptiveSheetCaps)
Q_DECLARE_METATYPE(velto::AssistantDestination)
Q_DECLARE_METATYPE(std::optional<velto::AssistantDestination>)
Q_DECLARE_METATYPE(velto::CatalogFilter)
Q_DECLARE_METATYPE(velto::DenomCounts)
Q_DECLARE_METATYPE(velto::KindFilter)
Q_DECLARE_METATYPE(velto::PrintOutcome)
Q_DECLARE_METATYPE(velto::ReportKind)
Q_DECLARE_METATYPE(velto::ReportSortKey)
Q_DECLARE_METATYPE(velto::VeltoMenuItemId)
