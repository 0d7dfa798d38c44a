#pragma once

#include <QPointer>
#include <QPushButton>
#include <functional>

namespace velto {

// A toolbar action: on windows from 1100 px wide a button with its icon before its label (filled when
// primary), below that its icon alone with the label as tooltip. Without an action it is disabled.
class AdaptiveAction : public QPushButton {
    Q_OBJECT

public:
    static constexpr int labelledFrom = 1100;

    AdaptiveAction(QString label, QString iconName, std::function<void()> action = {}, bool primary = false,
                   QWidget* parent = nullptr);

    // Whether the label shows beside the icon.
    bool isLabelled() const { return labelled; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void arrange();
    // Icons carry their colour, so a change of theme draws them again.
    void refreshIcon();

    QString label;
    QString iconName;
    std::function<void()> action;
    bool primary;
    bool labelled = false;
    QPointer<QWidget> watchedWindow;
};

} // namespace velto
