#pragma once

#include <QLabel>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <deque>

namespace velto {

// The transient message line at the bottom of the window. Messages queue behind the one shown; each
// stays its own time, 4 seconds unless said otherwise.
class MessageBar : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds defaultDuration{4000};

    // Lies over the bottom of `host` and follows its size.
    explicit MessageBar(QWidget& host);

    void post(const QString& text, std::chrono::milliseconds duration = defaultDuration);
    // Hides the message shown now; the next in the queue follows.
    void hideCurrent();
    // The message shown now, "" when none.
    QString currentText() const;
    qsizetype queuedCount() const { return static_cast<qsizetype>(waiting.size()); }

    // The bar of the widget's window, or of the window its dialog belongs to; nullptr when none.
    static MessageBar* of(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Message {
        QString text;
        std::chrono::milliseconds duration;
    };

    void showNext();
    void place();

    QWidget& host;
    QLabel* label;
    QTimer timer;
    std::deque<Message> waiting;
};

// Shows the message in the bar of the screen's window, only while the screen is still shown; a screen
// inside a dialog shows it within that dialog, whose window the bar lies under.
void showMessage(const QWidget* screen, const QString& text,
                 std::chrono::milliseconds duration = MessageBar::defaultDuration);

} // namespace velto
