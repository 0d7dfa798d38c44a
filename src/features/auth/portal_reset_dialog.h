#pragma once

#include <QDialog>

namespace velto {

// Tells how to reset a user's access when the users are administered in the web portal.
class PortalResetDialog : public QDialog {
    Q_OBJECT

public:
    explicit PortalResetDialog(QWidget* parent);

    static QString explanation();
};

} // namespace velto
