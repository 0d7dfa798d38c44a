#pragma once

#include <QString>
#include <QWidget>

namespace velto {

// A round badge with the first letter of a name, in the primary colours of the theme it lies in.
class NegocioInitialAvatar : public QWidget {
    Q_OBJECT

public:
    NegocioInitialAvatar(int size, QWidget* parent = nullptr);

    // The name's first character in upper case, "V" for an empty name.
    void showInitialOf(const QString& name);
    const QString& initial() const { return letter; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString letter;
};

} // namespace velto
