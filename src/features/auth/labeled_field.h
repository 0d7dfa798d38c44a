#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QWidget>

namespace velto {

// A text field with its caption above it, an optional icon in front, and an optional line under it
// with a note on the left and a character counter on the right.
class LabeledField : public QWidget {
    Q_OBJECT

public:
    // The field is named `name`; its note and counter `name` + "Note" and "Counter". No icon when
    // `iconName` is empty.
    LabeledField(const QString& name, const QString& caption, const QString& iconName, QWidget* parent);

    QLineEdit& edit() const { return *field; }
    void setNote(const QString& note);
    // Holds the text to `maximum` characters and shows how many are typed.
    void showCounter(int maximum);

private:
    void showCount();

    QLineEdit* field;
    QLabel* note;
    QLabel* counter;
};

} // namespace velto
