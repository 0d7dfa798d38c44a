#pragma once

#include "menu/report_kind.h"

#include <QString>
#include <vector>

namespace velto {

// The kind's label: the reports page's title and its entry in the report selector.
QString reportKindLabel(ReportKind kind);
// The kind's name as the program spells it ("sales", "purchaseOrders"): the export's file name uses it.
QString reportKindName(ReportKind kind);
// The kinds that exist only while the business prepares its own products.
bool isProductionReport(ReportKind kind);
// The kinds the category choice filters; the choice is kept, but ignored, on the others.
bool filtersByCategory(ReportKind kind);

// One entry of the report selector.
struct ReportKindChoice {
    ReportKind kind;
    QString label;
    bool enabled = true;
};

// The selector's entries in kind order: the production kinds only while the business prepares
// products, except the one on screen, which stays listed but disabled once production is switched off.
std::vector<ReportKindChoice> reportKindChoices(bool preparesProducts, ReportKind shown);

} // namespace velto
