/*
 * Builds the sheet for choosing a business kind and waits for the answer. Each row's click stores
 * its kind in a local of the suspended coroutine and accepts the sheet, after which the coroutine
 * goes on and hands that value back.
 */
#include "features/inicio/business_kind_sheet.h"

#include "domain/enums/business_kind_labels.h"
#include "features/inicio/list_row.h"
#include "widgets/responsive_dialog.h"

#include <QPointer>
#include <QVBoxLayout>

namespace velto {

QString businessKindIcon(BusinessKind kind) {
    switch (kind) {
    case BusinessKind::retail:
        return QStringLiteral("storefront");
    case BusinessKind::pharmacy:
        return QStringLiteral("local_pharmacy");
    case BusinessKind::boutique:
        return QStringLiteral("checkroom");
    case BusinessKind::restaurant:
        return QStringLiteral("restaurant");
    case BusinessKind::cafe:
        return QStringLiteral("local_cafe");
    case BusinessKind::salon:
        return QStringLiteral("content_cut");
    case BusinessKind::clinic:
        return QStringLiteral("local_hospital");
    case BusinessKind::workshop:
        return QStringLiteral("build");
    }
    // Reached only by a value that no case names; without a default, a compiler can warn when a
    // new kind lacks an icon.
    return {};
}

QCoro::Task<std::optional<BusinessKind>> askBusinessKind(QWidget* parent, BusinessKind current) {
    auto* body = new QWidget;
    // Wide enough for every description on one line.
    body->setMinimumWidth(420);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    const QPointer<ResponsiveDialog> sheet =
        new ResponsiveDialog(parent, QStringLiteral("Tipo de negocio"), body, std::nullopt, true);
    sheet->setObjectName(QStringLiteral("businessKindSheet"));

    // Lives in the coroutine frame, so the row handlers may hold it by reference across the wait;
    // it stays empty unless a row is clicked.
    std::optional<BusinessKind> picked;
    for (const BusinessKind kind : allBusinessKinds) {
        auto* row = new ListRow(false, body);
        row->setObjectName(QStringLiteral("kindRow-") + businessKindNames.name(kind));
        row->setContent(businessKindIcon(kind), businessKindLabel(kind), businessKindDescription(kind));
        row->setTitleBold(true);
        row->setCheckable(true);
        row->setChecked(kind == current);
        QObject::connect(row, &ListRow::clicked, sheet.data(), [&picked, kind, sheet] {
            picked = kind;
            sheet->accept();
        });
        layout->addWidget(row);
    }

    co_await sheet->ask();
    // The parent may have been destroyed during the wait and taken the sheet with it; the QPointer
    // is then null.
    if (sheet != nullptr)
        sheet->deleteLater();
    co_return picked;
}

} // namespace velto
