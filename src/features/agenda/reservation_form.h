#pragma once

#include "features/agenda/reservation_draft.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;

namespace velto {

class FlowLayout;
class IconGlyph;

// The reservation editor's fields over its draft. Every change redraws in place what follows from the
// values (the extras, the start, the clash line, the free starts and whether "Guardar" is enabled),
// never a field the user types in; so does a change of the store while it is open.
class ReservationForm : public QWidget {
    Q_OBJECT

public:
    ReservationForm(VeltoStore& store, ReservationDraft draft, QWidget* parent = nullptr);

    const ReservationDraft& draft() const { return values; }
    // The action that stores the booking, enabled only while it can be stored.
    void setSaveAction(QPushButton* action);
    // A refused save's message, shown under the clash line until the next change.
    void showRefusal(const QString& text);
    // Whether "Cliente" names the customer the booking is for: a typed name of the list (any case) is
    // chosen, a blank field is "Sin cliente"; any other text is refused beside the field.
    bool settleCustomer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildServiceFields();
    void buildPeopleFields();
    void buildTimeFields();
    void buildStatusField();
    QComboBox* addChoice(const QString& objectName, const QString& caption);
    void refillSuggestions(const QString& typed);
    void takeSuggestion(const QString& itemId);
    void showDuration();
    QCoro::Task<> pickStart();
    // Any change of a value: the refusal goes and the rest is redrawn.
    void changed();
    void redraw();
    void redrawExtras();
    void redrawFreeStarts();

    VeltoStore& store;
    ReservationDraft values;
    QComboBox* service = nullptr;
    QLineEdit* extraSearch = nullptr;
    QStandardItemModel* suggestions = nullptr;
    QCompleter* completer = nullptr;
    QWidget* extrasBox = nullptr;
    FlowLayout* extrasFlow = nullptr;
    QComboBox* customer = nullptr;
    QLabel* customerRefusal = nullptr;
    QComboBox* staff = nullptr;
    QComboBox* place = nullptr;
    QLineEdit* duration = nullptr;
    QPushButton* startButton = nullptr;
    QLineEdit* notes = nullptr;
    IconGlyph* freeIcon = nullptr;
    IconGlyph* busyIcon = nullptr;
    QLabel* availability = nullptr;
    QWidget* startsBox = nullptr;
    FlowLayout* startsFlow = nullptr;
    QComboBox* status = nullptr;
    QLabel* refusal = nullptr;
    QPointer<QPushButton> save;
};

} // namespace velto
