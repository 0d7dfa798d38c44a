#pragma once

#include <QObject>

namespace velto {

// Enter on a focused push or tool button presses it, as Space does: the toolkit leaves Enter to the
// default button of a dialog, so a button anywhere else took no Enter at all. A dialog's own default
// buttons keep answering it themselves. Installed on the application, it watches every button.
class ButtonEnterKey : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace velto
