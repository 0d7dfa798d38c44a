/*
 * Builds the small form controls the editor's cards share and ties each to a value or a callback.
 * Line fields write straight into the caller's string, while switches, currency segments and
 * choice boxes report the user's pick through a function. Starting values are set before the
 * signals are connected or through calls that do not count as user input, so building a form does
 * not report a change.
 */
#include "features/catalogo/editor/editor_fields.h"

#include "widgets/labels/text_labels.h"
#include "widgets/segment_choice.h"
#include "widgets/toggle_switch.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace velto {

namespace {

// Lets the Down key move from a search field into its suggestions. It keeps a reference to the
// list, so the list must exist for as long as the field can receive keys.
class DownIntoList : public QObject {
public:
    DownIntoList(QListWidget& list, std::function<void()> fill, QObject* parent)
        : QObject(parent)
        , list(list)
        , fill(std::move(fill)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Down)
            return QObject::eventFilter(watched, event);
        // `fill` may show the list or find nothing, so visibility is tested again below before the
        // focus moves.
        if (!list.isVisible() && fill)
            fill();
        if (!list.isVisible() || list.count() == 0)
            return QObject::eventFilter(watched, event);
        list.setFocus();
        list.setCurrentRow(0);
        // Consumes the key, so the line edit does not handle it as well.
        return true;
    }

private:
    QListWidget& list;
    std::function<void()> fill;
};

} // namespace

// The field holds a reference to `value`, which must outlive it and stay at the same address.
// textEdited fires for the user's input but not for setText, so code that sets the text must
// update the value itself. `edited` may be empty, and runs after the value is stored.
QLineEdit* boundLine(QString& value, const QString& objectName, QWidget* parent,
                     const std::function<void()>& edited) {
    auto* field = new QLineEdit(value, parent);
    field->setObjectName(objectName);
    QObject::connect(field, &QLineEdit::textEdited, field, [&value, edited](const QString& text) {
        value = text;
        if (edited)
            edited();
    });
    return field;
}

QLineEdit* boundNumber(QString& value, const QString& objectName, QWidget* parent,
                       const std::function<void()>& edited) {
    QLineEdit* field = boundLine(value, objectName, parent, edited);
    // This is a hint for on-screen keyboards, not a check: any text can still reach `value`, and
    // the reader must parse it.
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return field;
}

QWidget* fieldBox(const QString& caption, QWidget* field, QWidget* parent, const QString& help) {
    QWidget* box = captionedField(caption, field, parent);
    if (!help.isEmpty()) {
        QLabel* note = mutedNote(help, box);
        // The note's name derives from the field's, so the field must be named before this call:
        // "minStock" gives "minStockHelp".
        note->setObjectName(field->objectName() + QStringLiteral("Help"));
        box->layout()->addWidget(note);
    }
    return box;
}

QWidget* switchRow(const QString& title, const QString& subtitle, bool on, const QString& objectName,
                   QWidget* parent, const std::function<void(bool)>& toggled) {
    auto* row = new QWidget(parent);
    auto* toggle = new ToggleSwitch(row);
    toggle->setObjectName(objectName);
    toggle->setChecked(on);
    toggle->setAccessibleName(title);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* heading = new QLabel(title, row);
    heading->setWordWrap(true);
    heading->setBuddy(toggle);
    texts->addWidget(heading);
    if (!subtitle.isEmpty())
        texts->addWidget(mutedNote(subtitle, row));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addLayout(texts, 1);
    layout->addWidget(toggle, 0, Qt::AlignVCenter);
    // `toggled` is called without a test, so it must not be empty.
    QObject::connect(toggle, &ToggleSwitch::toggled, row, [toggled](bool checked) { toggled(checked); });
    return row;
}

QWidget* currencyChoice(const QString& name, MoneyCurrency shown, QWidget* parent,
                        const std::function<void(MoneyCurrency)>& chosen) {
    QButtonGroup* group = nullptr;
    QWidget* row = segmentRow(group, name,
                              {{.text = QStringLiteral("MXN"), .id = int(MoneyCurrency::mxn)},
                               {.text = QStringLiteral("USD"), .id = int(MoneyCurrency::usd)}},
                              parent);
    // The segment ids are the enum's own numbers, which lets the click handler cast the id back to
    // a currency. segmentRow must have set the group by now.
    showChosenSegment(*group, int(shown));
    QObject::connect(group, &QButtonGroup::idClicked, row, [chosen](int id) { chosen(MoneyCurrency(id)); });
    return row;
}

void downIntoSuggestions(QLineEdit& field, QListWidget& list, const std::function<void()>& fill) {
    // The field owns the filter, which goes away with it. Call this once per field, as each call
    // installs another filter.
    field.installEventFilter(new DownIntoList(list, fill, &field));
}

QComboBox* choiceBox(const std::vector<Choice>& choices, int current, const QString& objectName,
                     QWidget* parent, const std::function<void(int)>& chosen) {
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    for (const Choice& choice : choices)
        box->addItem(choice.label, choice.value);
    // A value that is not among the choices gives index -1, and the box shows nothing selected.
    box->setCurrentIndex(box->findData(current));
    // `activated` reports only the user's picks. The callback gets the stored value, not the row,
    // so the choices can be reordered freely.
    QObject::connect(box, &QComboBox::activated, box,
                     [box, chosen](int index) { chosen(box->itemData(index).toInt()); });
    return box;
}

} // namespace velto
