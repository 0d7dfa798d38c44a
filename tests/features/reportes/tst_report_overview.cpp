/*
 * Puts sales, a purchase and purchase orders on both sides of the period's edges, then compares
 * the overview's figures as one list of label=value texts, so their order and number are checked
 * along with their values.
 */
#include "features/reportes/report_overview.h"
#include "features/reportes/report_scene.h"
#include "support/business_records.h"

#include <QTest>

using namespace velto;
using namespace velto::test;

// The overview's figures of the period.
class TestReportOverview : public QObject {
    Q_OBJECT

private slots:
    void figuresOfThePeriod() {
        ReportScene scene;
        scene.start();
        CatalogItem soda = reportArticle("soda", "Refresco");
        soda.stock = 2;
        scene.put("items", soda);
        Sale sold =
            reportSale("s-1", 1, marchAt(2),
                       {reportLine("soda", "Refresco", 3, 20), reportLine("soda", "Refresco", 1.5, 10)});
        scene.put("sales", sold);
        // A return lowers net sales and units but still counts as a ticket, which is why Tickets
        // is 2: this one and s-1.
        Sale back = reportSale("s-2", 2, marchAt(3), {reportLine("soda", "Refresco", 1, 20)});
        back.isReturn = true;
        scene.put("sales", back);
        // Neither this voided sale nor s-4, dated midnight of 1 April, may reach a figure; their
        // quantity of 9 would show at once in the units and in the net sales.
        Sale voided = reportSale("s-3", 3, marchAt(3), {reportLine("soda", "Refresco", 9, 20)});
        voided.voided = true;
        scene.put("sales", voided);
        scene.put("sales",
                  reportSale("s-4", 4, DateTime::local(2026, 4, 1), {reportLine("soda", "Refresco", 9, 20)}));
        Purchase receipt;
        receipt.id = "r-1";
        receipt.createdAt = marchAt(4);
        receipt.total = 30;
        scene.put("purchases", receipt);
        // One minute before midnight of the last day still belongs to March, whereas o-2 at the
        // very next midnight does not, so one order is counted.
        PurchaseOrder inside = orderOf("o-1", "soda", PurchaseOrderStatus::draft);
        inside.createdAt = DateTime::local(2026, 3, 31, 23, 59);
        scene.put("purchase_orders", inside);
        PurchaseOrder outside = orderOf("o-2", "soda", PurchaseOrderStatus::draft);
        outside.createdAt = DateTime::local(2026, 4, 1);
        scene.put("purchase_orders", outside);
        scene.store().reload();

        // The margin of 25 equals net sales of 55 less purchases of 30, and the article with 2
        // left is the one low in stock.
        QStringList figures;
        for (const ReportKpi& kpi : reportOverviewFigures(scene.store(), march2026))
            figures.append(kpi.label + u'=' + kpi.value);
        // 75 sold - 20 returned; 4.5 units - 1 returned.
        QCOMPARE(figures,
                 (QStringList{"Ventas netas=$55.00", "Compras=$30.00", "Margen estimado=$25.00", "Tickets=2",
                              "Unidades vendidas=3.50", "Órdenes de compra=1", "Inventario bajo=1"}));
    }
};

VELTO_TEST(TestReportOverview)
#include "tst_report_overview.moc"
