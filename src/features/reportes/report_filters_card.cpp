/*
 * Shows the report filters and reports what the user does with them. show() copies a
 * ReportFiltersView into the controls, and user actions leave as signals; apart from the search
 * text, which show() leaves alone, the card's state comes from that view. setNarrow() switches
 * between fixed widths and full-width lines. Both end in fitWidths(), which sizes the controls.
 */
#include "features/reportes/report_filters_card.h"

#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/flow_layout.h"
#include "widgets/icon_button.h"
#include "widgets/labels/text_labels.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>

namespace velto {

namespace {

constexpr int filtersSpacing = 10;

QComboBox* filterChoice(const QString& name, QWidget* parent) {
    auto* choice = new QComboBox(parent);
    choice->setObjectName(name);
    // Sizes the box for a set number of characters, so a long entry does not widen it.
    choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    choice->setMinimumContentsLength(8);
    return choice;
}

// Each entry carries its kind as item data, so selection does not depend on the order of the list.
// A kind that is not listed gives index -1, which leaves the box without a selection.
void fillKindChoices(QComboBox& box, const std::vector<ReportKindChoice>& kinds, ReportKind shown) {
    const QSignalBlocker quiet(&box);
    box.clear();
    for (const ReportKindChoice& choice : kinds) {
        box.addItem(choice.label, int(choice.kind));
        // The closed box may cut a long label; the tool tip gives it in full.
        box.setItemData(box.count() - 1, choice.label, Qt::ToolTipRole);
        // QComboBox has no call to disable one entry, so this goes through its default
        // QStandardItemModel.
        if (!choice.enabled)
            if (auto* items = qobject_cast<QStandardItemModel*>(box.model()))
                items->item(box.count() - 1)->setEnabled(false);
    }
    box.setCurrentIndex(box.findData(int(shown)));
}

void fillCategoryChoices(QComboBox& box, const QStringList& categories,
                         const std::optional<QString>& chosen) {
    const QSignalBlocker quiet(&box);
    box.clear();
    // "Todas" carries an empty string as data, which is what categoryChosen then emits for it.
    box.addItem(QStringLiteral("Todas"), QString());
    for (const QString& category : categories)
        box.addItem(category, category);
    // A chosen category no article has any more is still the filter: it stays listed.
    if (chosen && box.findData(*chosen) < 0)
        box.addItem(*chosen, *chosen);
    box.setCurrentIndex(chosen ? box.findData(*chosen) : 0);
}

} // namespace

// searchIcon is made through search, and members are built in the order of their declaration, so
// search must be declared before it.
ReportFiltersCard::ReportFiltersCard(QWidget* parent)
    : QFrame(parent)
    , kind(filterChoice(QStringLiteral("reportKindChoice"), this))
    , period(new QPushButton(this))
    , search(new QLineEdit(this))
    , searchIcon(search->addAction(QIcon(), QLineEdit::LeadingPosition))
    , category(filterChoice(QStringLiteral("reportCategoryChoice"), this))
    , sort(filterChoice(QStringLiteral("reportSortChoice"), this))
    , direction(new IconButton(QStringLiteral("arrow_downward"), QStringLiteral("Descendente"), this))
    , flow(new FlowLayout(filtersSpacing, Qt::AlignLeft | Qt::AlignBottom, this)) {
    setObjectName(QStringLiteral("reportFilters"));
    setProperty("veltoRole", QStringLiteral("card"));
    flow->setContentsMargins(padding, padding, padding, padding);

    period->setObjectName(QStringLiteral("reportPeriodButton"));
    search->setObjectName(QStringLiteral("reportSearch"));
    search->setPlaceholderText(QStringLiteral("Buscar folio, artículo, cliente…"));
    search->setClearButtonEnabled(true);
    direction->setObjectName(QStringLiteral("reportDirection"));
    sort->addItem(QStringLiteral("Fecha"), int(ReportSortKey::date));
    sort->addItem(QStringLiteral("Monto"), int(ReportSortKey::amount));
    sort->addItem(QStringLiteral("Cantidad"), int(ReportSortKey::qty));

    kindBox = captionedField(QStringLiteral("Reporte"), kind, this);
    categoryBox = captionedField(QStringLiteral("Categoría"), category, this);
    sortBox = captionedField(QStringLiteral("Ordenar por"), sort, this);
    flow->addWidget(kindBox);
    flow->addWidget(period);
    flow->addWidget(search);
    flow->addWidget(categoryBox);
    flow->addWidget(sortBox);
    flow->addWidget(direction);
    // Needs searchIcon and period to exist already; afterwards a palette change repeats it.
    paintIcons();

    // activated fires when the user picks an entry and not when code sets the index, so show()
    // does not set off these signals.
    connect(kind, &QComboBox::activated, this,
            [this](int index) { emit kindChosen(ReportKind(kind->itemData(index).toInt())); });
    connect(period, &QPushButton::clicked, this, &ReportFiltersCard::periodPressed);
    connect(search, &QLineEdit::textChanged, this, &ReportFiltersCard::searchChanged);
    connect(category, &QComboBox::activated, this,
            [this](int index) { emit categoryChosen(category->itemData(index).toString()); });
    connect(sort, &QComboBox::activated, this,
            [this](int index) { emit sortChosen(ReportSortKey(sort->itemData(index).toInt())); });
    connect(direction, &QToolButton::clicked, this, &ReportFiltersCard::directionToggled);
}

// Unlike QWidget::show(), this fills the controls and does not make the card visible. The overview
// hides search, sorting and direction, while the category box follows filtersByCategory().
void ReportFiltersCard::show(const ReportFiltersView& view) {
    fillKindChoices(*kind, view.kinds, view.kind);
    period->setText(view.period.text());
    const bool overview = view.kind == ReportKind::overview;
    search->setVisible(!overview);
    categoryBox->setVisible(filtersByCategory(view.kind));
    fillCategoryChoices(*category, view.categories, view.category);
    sortBox->setVisible(!overview);
    {
        const QSignalBlocker quiet(sort);
        sort->setCurrentIndex(sort->findData(int(view.sortKey)));
    }
    direction->setVisible(!overview);
    direction->setIconName(view.ascending ? QStringLiteral("arrow_upward")
                                          : QStringLiteral("arrow_downward"));
    direction->setToolTip(view.ascending ? QStringLiteral("Ascendente") : QStringLiteral("Descendente"));
    // The button has no text, so assistive tools get the tool tip just set.
    direction->setAccessibleName(direction->toolTip());
    fitWidths();
}

void ReportFiltersCard::setNarrow(bool isNarrow, int width) {
    // The width matters only in narrow mode: while wide, a change from 900 to 1000 returns here,
    // and the next switch to narrow brings its own width.
    if (narrow == isNarrow && (!narrow || lineWidth == width))
        return;
    narrow = isNarrow;
    lineWidth = width;
    fitWidths();
}

void ReportFiltersCard::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        paintIcons();
    QFrame::changeEvent(event);
}

void ReportFiltersCard::fitWidths() {
    // Qt does not accept negative widths, so a line narrower than nothing counts as 0.
    const int full = std::max(0, lineWidth);
    const auto fit = [this, full](QWidget* control, int wide, bool upTo = false) {
        if (narrow) {
            control->setMinimumWidth(0);
            control->setFixedWidth(full);
        } else if (upTo) {
            // Narrow mode fixed both limits. Going from a 360 line back to wide, the minimum of
            // 360 must be lifted first, or it would outweigh the maximum of 280.
            control->setMinimumWidth(0);
            control->setMaximumWidth(wide);
        } else {
            control->setFixedWidth(wide);
        }
    };
    fit(kindBox, 220);
    fit(period, 280, true);
    fit(search, 230);
    fit(categoryBox, 170);
    fit(sortBox, 170);
    // Makes the layout drop sizes it worked out for the earlier widths.
    flow->invalidate();
}

// The icons are drawn in theme colours, so they must be made anew when the palette changes.
void ReportFiltersCard::paintIcons() {
    const QColor color = VeltoTheme::of(this).colors.onSurfaceVariant;
    searchIcon->setIcon(materialIcon(QStringLiteral("search"), color));
    period->setIcon(materialIcon(QStringLiteral("date_range"), VeltoTheme::of(this).colors.primary));
}

} // namespace velto
