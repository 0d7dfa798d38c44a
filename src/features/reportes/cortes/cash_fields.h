#pragma once

class QLineEdit;

namespace velto {

// The three typing fields of one currency at a cut; the cash cut screen owns them, the sheet lays them out.
struct CashFields {
    QLineEdit* counted = nullptr;
    QLineEdit* withdrawal = nullptr;
    QLineEdit* leave = nullptr;
};

// Which figures of a currency the user gave; the others follow them and the drawer.
struct TypedFigures {
    // The count was typed or counted by note: it no longer follows the drawer.
    bool counted = false;
    // The leave was typed after the withdrawal: a new count moves the withdrawal instead of the leave.
    bool leave = false;
};

// One of the three fields of a currency.
enum class CashField { counted, withdrawal, leave };

// The user changed that field: it counts as typed from now on, and the withdrawal or the leave follows so
// that what earlier cuts took (`takenBefore`), what is taken now and what is left add up to the count.
void takeTypedField(const CashFields& fields, TypedFigures& typed, CashField edited, double takenBefore = 0);

// A count nobody typed takes what the drawer should hold, and the withdrawal or the leave, whichever was
// not typed, follows it. Whether any field changed.
bool followDrawer(const CashFields& fields, const TypedFigures& typed, double drawer, double takenBefore = 0);

} // namespace velto
