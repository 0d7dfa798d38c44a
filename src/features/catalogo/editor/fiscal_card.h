#pragma once

class QWidget;

namespace velto {

struct EditorContext;

// "Datos fiscales": whether the article is sold at the till and, while it is, its keys for invoices; the
// key may be picked from the tax authority's catalogue.
QWidget* fiscalCard(EditorContext& context, QWidget* parent);

} // namespace velto
