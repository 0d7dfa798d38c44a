/*
 * Composes a caption, a line edit and a line beneath it holding a note and a counter. Both small
 * labels start hidden and are revealed by setNote() and showCounter(), while callers work on the
 * line edit itself through edit().
 */
#include "features/auth/labeled_field.h"

#include "theme/material_icons.h"
#include "theme/velto_theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velto {

namespace {

QLabel* smallMutedLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setProperty("veltoRole", QStringLiteral("muted"));
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    // Hidden explicitly, or it would appear along with its parent.
    label->hide();
    return label;
}

} // namespace

LabeledField::LabeledField(const QString& name, const QString& caption, const QString& iconName,
                           QWidget* parent)
    : QWidget(parent)
    , field(new QLineEdit(this))
    , note(smallMutedLabel(name + QStringLiteral("Note"), this))
    , counter(smallMutedLabel(name + QStringLiteral("Counter"), this)) {
    auto* captionLabel = new QLabel(caption, this);
    captionLabel->setObjectName(name + QStringLiteral("Caption"));
    captionLabel->setProperty("veltoRole", QStringLiteral("muted"));
    QFont captionFont = captionLabel->font();
    captionFont.setWeight(QFont::DemiBold);
    captionLabel->setFont(captionFont);
    captionLabel->setBuddy(field);

    field->setObjectName(name);
    field->setAccessibleName(caption);
    if (!iconName.isEmpty())
        field->addAction(materialIcon(iconName, VeltoTheme::of(parent).colors.onSurfaceVariant),
                         QLineEdit::LeadingPosition);

    auto* below = new QHBoxLayout;
    below->setContentsMargins(14, 0, 14, 0);
    // The note takes the spare width, which keeps the counter at the right edge.
    below->addWidget(note, 1);
    below->addWidget(counter, 0, Qt::AlignRight);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(captionLabel);
    layout->addWidget(field);
    layout->addLayout(below);
}

void LabeledField::setNote(const QString& text) {
    note->setText(text);
    // An empty text takes the note away again.
    note->setVisible(!text.isEmpty());
}

void LabeledField::showCounter(int maximum) {
    // The limit is set first, as showCount() reads it back from the field.
    field->setMaxLength(maximum);
    connect(field, &QLineEdit::textChanged, this, &LabeledField::showCount);
    // textChanged comes only with a change, so the starting count is written here: 0/6 for an
    // empty field with a maximum of 6.
    showCount();
    counter->show();
}

void LabeledField::showCount() {
    counter->setText(QStringLiteral("%1/%2").arg(field->text().size()).arg(field->maxLength()));
}

} // namespace velto
