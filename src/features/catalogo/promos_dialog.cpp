/*
 * Asks for a promotion's fields in a dialog and turns the answer into a promotion. The coroutine
 * builds the form, opens the dialog and waits; after "Guardar" it copies the fields into
 * PromoFormValues and leaves the reading of the typed numbers to promoFromForm(). The article
 * follows its own path: the menu's visible entry is not what is read, but the choice recorded on
 * the menu when the user makes one.
 */
#include "features/catalogo/promos_dialog.h"

#include "core/format.h"
#include "features/catalogo/catalogo_field_suffix.h"
#include "features/catalogo/promos_rules.h"
#include "widgets/labels/text_labels.h"
#include "widgets/responsive_dialog.h"
#include "widgets/toggle_switch.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

namespace velto {

namespace {

constexpr int promoDialogWidth = 420;
// Names the dynamic property on the article menu that holds the id the user chose. While it is
// unset, no choice has been made.
constexpr const char* chosenArticleProperty = "promoChosenArticle";

QLineEdit* promoNumberField(const QString& name, const QString& text, QWidget* parent) {
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(name);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return field;
}

// The promotion's fields, shown and hidden as its kind asks.
struct PromoForm {
    QLineEdit* name = nullptr;
    QComboBox* kind = nullptr;
    // Each box holds a caption with its field or fields, so hiding the box takes the caption away
    // too.
    QWidget* articleBox = nullptr;
    QComboBox* article = nullptr;
    QWidget* percentBox = nullptr;
    QLineEdit* percent = nullptr;
    QWidget* quantitiesBox = nullptr;
    QLineEdit* buy = nullptr;
    QLineEdit* pay = nullptr;
    ToggleSwitch* active = nullptr;

    // Valid because the kind menu stores each kind as an int beside its label.
    PromoKind chosenKind() const { return static_cast<PromoKind>(kind->currentData().toInt()); }
    void showFieldsOfKind() const {
        const PromoKind shown = chosenKind();
        // An nx1 promotion shows the article and the quantities, percentItem the article and the
        // percentage, and percentTicket the percentage alone. Hidden fields keep their text and
        // are still read on saving.
        articleBox->setVisible(shown != PromoKind::percentTicket);
        percentBox->setVisible(shown != PromoKind::nx1);
        quantitiesBox->setVisible(shown == PromoKind::nx1);
    }
};

// Builds the article menu. If the chosen article is not among the choices, findData() gives -1 and
// the menu shows no selection, while the caller still holds the stored id.
QComboBox* promoArticleMenu(const std::vector<CatalogItem>& choices, const std::optional<QString>& chosen,
                            QWidget* parent) {
    auto* menu = new QComboBox(parent);
    menu->setObjectName(QStringLiteral("promoArticle"));
    for (const CatalogItem& item : choices)
        menu->addItem(item.name, item.id);
    // Untouched, a new promotion shows the first article, which is also what it saves.
    menu->setCurrentIndex(chosen ? menu->findData(*chosen) : (choices.empty() ? -1 : 0));
    return menu;
}

} // namespace

// The promotion is taken by value, so it lives in the coroutine for as long as the dialog is open.
// The context and the store are references: the store must outlive the wait.
QCoro::Task<std::optional<Promo>> askPromo(QWidget& context, const VeltoStore& store,
                                           std::optional<Promo> existing) {
    const std::vector<CatalogItem> choices = promoArticleChoices(store);
    // Only what the form needs to start is filled in here; the texts are read after "Guardar". The
    // stored article id stays in place unless the user chooses another.
    PromoFormValues values;
    values.kind = existing ? existing->kind : PromoKind::nx1;
    values.articleId = existing ? existing->itemId : std::nullopt;
    values.active = existing ? existing->active : true;

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    reserveDialogWidth(*column, promoDialogWidth);
    PromoForm form;
    form.name = new QLineEdit(existing ? existing->name : QString(), body);
    form.name->setObjectName(QStringLiteral("promoName"));
    column->addWidget(captionedField(QStringLiteral("Nombre"), form.name, body));

    form.kind = new QComboBox(body);
    form.kind->setObjectName(QStringLiteral("promoKind"));
    for (const PromoKind kind : {PromoKind::percentItem, PromoKind::percentTicket, PromoKind::nx1})
        form.kind->addItem(promoKindLabel(kind), static_cast<int>(kind));
    // Looked up by value, so the order of the menu can change freely. No handler is connected yet,
    // so this does not set off a refit of a dialog that does not exist.
    form.kind->setCurrentIndex(form.kind->findData(static_cast<int>(values.kind)));
    column->addWidget(captionedField(QStringLiteral("Tipo"), form.kind, body));

    form.article = promoArticleMenu(choices, values.articleId, body);
    form.articleBox = captionedField(QStringLiteral("Artículo"), form.article, body);
    column->addWidget(form.articleBox);

    form.percent = promoNumberField(QStringLiteral("promoPercent"),
                                    quantityText(existing ? existing->percent : 10.0), body);
    showFieldSuffix(*form.percent, QStringLiteral("%"));
    form.percentBox = captionedField(QStringLiteral("%"), form.percent, body);
    column->addWidget(form.percentBox);

    // A new promotion starts as 2 for 1: take 2, pay 1.
    form.buy =
        promoNumberField(QStringLiteral("promoBuy"), QString::number(existing ? existing->buyQty : 2), body);
    form.pay =
        promoNumberField(QStringLiteral("promoPay"), QString::number(existing ? existing->payQty : 1), body);
    form.quantitiesBox = new QWidget(body);
    auto* quantities = new QHBoxLayout(form.quantitiesBox);
    quantities->setContentsMargins(0, 0, 0, 0);
    quantities->setSpacing(12);
    quantities->addWidget(captionedField(QStringLiteral("Lleva"), form.buy, form.quantitiesBox), 1);
    quantities->addWidget(captionedField(QStringLiteral("Paga"), form.pay, form.quantitiesBox), 1);
    column->addWidget(form.quantitiesBox);

    form.active = new ToggleSwitch(body);
    form.active->setObjectName(QStringLiteral("promoActive"));
    form.active->setAccessibleName(QStringLiteral("Activa"));
    form.active->setChecked(values.active);
    auto* activeRow = new QHBoxLayout;
    auto* activeLabel = new QLabel(QStringLiteral("Activa"), body);
    activeLabel->setBuddy(form.active);
    activeRow->addWidget(activeLabel, 1);
    activeRow->addWidget(form.active);
    column->addLayout(activeRow);
    // Needs all three boxes, so it runs once the form is complete; later changes of kind go
    // through the handler below.
    form.showFieldsOfKind();

    const QString title = existing ? QStringLiteral("Promoción") : QStringLiteral("Nueva promoción");
    // The dialog can be destroyed while the coroutine waits, for instance along with its parent;
    // the pointer then turns null.
    const QPointer<ResponsiveDialog> dialog = new ResponsiveDialog(&context, title, body);
    dialog->setObjectName(QStringLiteral("promoDialog"));
    dialog->addAction(QStringLiteral("Cancelar"), dialogCancelled);
    dialog->addAction(QStringLiteral("Guardar"), dialogConfirmed, true);
    // The form is copied into the handler, which is cheap because it holds just pointers to the
    // widgets.
    QObject::connect(form.kind, &QComboBox::currentIndexChanged, dialog, [form, dialog] {
        form.showFieldsOfKind();
        dialog->refit();
    });
    // The user's choice of article, kept apart from the article shown before any choice.
    QObject::connect(form.article, &QComboBox::activated, form.article, [article = form.article](int index) {
        // activated comes from the user's action and not from setCurrentIndex(), so the article
        // shown at the start is not recorded. Choosing the entry already shown does count.
        article->setProperty(chosenArticleProperty, article->itemData(index));
    });
    // The task starts running when ask() is called, which leaves room to put the focus on the name
    // before waiting for the answer.
    QCoro::Task<std::optional<int>> asking = dialog->ask();
    form.name->setFocus();
    const std::optional<int> answer = co_await asking;
    if (dialog == nullptr)
        co_return std::nullopt;
    // Deletion waits for the event loop, so the form's widgets can still be read below. That holds
    // as long as no co_await comes between here and the last read.
    dialog->deleteLater();
    // An empty answer also differs from dialogConfirmed, so closing without a button ends here as
    // well.
    if (answer != dialogConfirmed)
        co_return std::nullopt;
    // Without a recorded choice, values.articleId keeps the existing promotion's article, or none
    // for a new one, even though the menu may show an entry.
    if (const QVariant picked = form.article->property(chosenArticleProperty); picked.isValid())
        values.articleId = picked.toString();
    values.name = form.name->text();
    values.kind = form.chosenKind();
    values.percentText = form.percent->text();
    values.buyText = form.buy->text();
    values.payText = form.pay->text();
    values.active = form.active->isChecked();
    co_return promoFromForm(existing, values, choices);
}

} // namespace velto
