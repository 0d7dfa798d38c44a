#pragma once

#include <QHash>
#include <QString>

namespace velto {

// The names shown for unit codes: the system units' own labels, then the business's labels of its own
// units. A default table knows the system labels only.
class UnitLabels {
public:
    UnitLabels() = default;
    // Keys are normalised codes.
    explicit UnitLabels(QHash<QString, QString> customLabels);

    // The system label, else the business's label, else the code exactly as passed.
    QString labelOf(const QString& code) const;
    // The unit's name after a quantity written as `quantity` (see unitWordAfter); an unknown code in
    // lower case.
    QString nameAfter(const QString& quantity, const QString& code) const;
    // A quantity written as `quantity` and the unit's name after it: "1 pieza", "1,000 gramos".
    QString quantityText(const QString& quantity, const QString& code) const;
    const QHash<QString, QString>& custom() const { return customLabels; }

    bool operator==(const UnitLabels&) const = default;

private:
    QHash<QString, QString> customLabels;
};

// A unit's label as it reads after a quantity written as `quantity`: in lower case, singular after "1"
// ("1 pieza"), plural after any other ("9 piezas", "2.5 kilogramos", "3 cajas grandes"). A label with
// signs other than letters ("fl oz (US)") stays as it is.
QString unitWordAfter(const QString& quantity, const QString& label);

} // namespace velto
