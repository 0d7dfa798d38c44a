#pragma once

#include "domain/fiscal/fiscal_issue.h"
#include "domain/models/catalog/catalog_item.h"
#include "domain/models/invoices/fiscal_concept_snapshot.h"
#include "domain/models/sales/sale_line.h"

#include <QList>

namespace velto {

// A ticket line's invoicing codes: the line's own where it carries them, else its article's, else
// none. The article is null when it is no longer in the catalogue.
struct InvoiceLineCodes {
    QString productServiceCode;
    QString unitCode;
    std::optional<QString> unitName;
    QString taxObject;
    double ivaRate = 0;

    static InvoiceLineCodes of(const SaleLine& line, const CatalogItem* item);
};

// A line goes on the document unless its article is still catalogued and not for sale.
bool isInvoicedLine(const CatalogItem* item);

// The concept of the line at that position of the ticket.
FiscalConceptSnapshot invoiceConcept(qint64 lineIndex, const SaleLine& line, const CatalogItem* item);

// What keeps the line from being stamped; lineNumber counts the ticket's lines from 1.
QList<FiscalIssue> invoiceLineIssues(qint64 lineNumber, const SaleLine& line, const CatalogItem* item);

} // namespace velto
