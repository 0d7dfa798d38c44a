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
    const QHash<QString, QString>& custom() const { return customLabels; }

    bool operator==(const UnitLabels&) const = default;

private:
    QHash<QString, QString> customLabels;
};

} // namespace velto
