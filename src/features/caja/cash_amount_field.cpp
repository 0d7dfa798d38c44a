/*
 * Fits a plain QLineEdit for money: a limit on the characters typed, a reading of the text that
 * falls back to 0, and a currency sign inside the field. The sign is a child label, kept in place
 * by an event filter that is a child of the field too, so both go when the field goes. A repeated
 * call finds them again by object name.
 */
#include "features/caja/cash_amount_field.h"

#include "core/decimal_text.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>

namespace velto {

namespace {

const QString cashPrefixName = QStringLiteral("cashAmountPrefix");
const QString cashPrefixPlacerName = QStringLiteral("cashAmountPrefixPlacer");
// Room between the sign and the typed text.
constexpr int cashPrefixGap = 4;

// Keeps the sign where the field's text starts, which the style sheet's border and padding decide,
// centred on the field's height whatever it becomes.
class CashPrefixPlacer : public QObject {
public:
    CashPrefixPlacer(QLineEdit& field, QLabel& sign)
        : QObject(&field)
        , field(field)
        , sign(sign) {
        setObjectName(cashPrefixPlacerName);
        field.installEventFilter(this);
    }

    void place() {
        QStyleOptionFrame frame;
        frame.initFrom(&field);
        frame.rect = field.rect();
        // The style's contents rectangle leaves out border and padding but does not know the
        // field's text margins, so its left edge is where the room for the sign begins.
        const QRect contents = field.style()->subElementRect(QStyle::SE_LineEditContents, &frame, &field);
        sign.adjustSize();
        sign.move(contents.left(), (field.height() - sign.height()) / 2);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched == &field && (type == QEvent::Show || type == QEvent::Resize ||
                                  type == QEvent::StyleChange || type == QEvent::FontChange))
            place();
        // The filter only watches; returning true would keep the event from the field.
        return false;
    }

private:
    QLineEdit& field;
    QLabel& sign;
};

} // namespace

void acceptCashAmountsOnly(QLineEdit& field) {
    // Limits characters, not form: "1,2,3" can be typed, and readCashAmount() settles what it is
    // worth.
    static const QRegularExpression cashAmountCharacters(QStringLiteral("[0-9.,]*"));
    field.setValidator(new QRegularExpressionValidator(cashAmountCharacters, &field));
    field.setInputMethodHints(Qt::ImhFormattedNumbersOnly);
}

double readCashAmount(const QString& text) {
    return parseDecimalText(text).value_or(0);
}

void showCashPrefix(QLineEdit& field, const QString& prefix) {
    // The placer declares no Q_OBJECT, so it is found as a plain QObject by name. The cast holds
    // only while no other direct child uses that name.
    auto* placer = static_cast<CashPrefixPlacer*>(
        field.findChild<QObject*>(cashPrefixPlacerName, Qt::FindDirectChildrenOnly));
    auto* sign = field.findChild<QLabel*>(cashPrefixName, Qt::FindDirectChildrenOnly);
    if (placer == nullptr) {
        sign = new QLabel(&field);
        sign->setObjectName(cashPrefixName);
        sign->setProperty("veltoRole", QStringLiteral("muted"));
        // Clicks on the sign reach the field beneath and place the cursor.
        sign->setAttribute(Qt::WA_TransparentForMouseEvents);
        placer = new CashPrefixPlacer(field, *sign);
    }
    sign->setText(prefix);
    // Measured anew for each sign: one 9 px wide pushes the text 9 + 4 = 13 px to the right.
    field.setTextMargins(sign->fontMetrics().horizontalAdvance(prefix) + cashPrefixGap, 0, 0, 0);
    placer->place();
}

} // namespace velto
