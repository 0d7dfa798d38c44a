#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velto {

class ElidedLabel;
class RoundAvatar;
class VeltoStore;

// "Datos del negocio": the business's name and kind and its internal fiscal data, editable by an
// administrator, read-only for anyone else, and this computer's device id. The fields are filled once;
// the store's later changes refresh the header, the role checks and the device id only.
class NegocioPage : public QWidget {
    Q_OBJECT

public:
    explicit NegocioPage(VeltoStore& store, QWidget* parent = nullptr);

private:
    QWidget* buildForm();
    void fillFields();
    void refresh();
    void save();

    VeltoStore& store;
    RoundAvatar* avatar = nullptr;
    ElidedLabel* headerName = nullptr;
    QLabel* headerKind = nullptr;
    QLineEdit* tradeName = nullptr;
    QComboBox* kind = nullptr;
    QLineEdit* legalName = nullptr;
    QLineEdit* rfc = nullptr;
    QLineEdit* zip = nullptr;
    QComboBox* regime = nullptr;
    QPushButton* saveButton = nullptr;
    QLabel* readOnlyNote = nullptr;
    QLabel* deviceId = nullptr;
};

} // namespace velto
