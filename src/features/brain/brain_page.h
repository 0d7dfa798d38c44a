#pragma once

#include "features/brain/assistant_openers.h"
#include "widgets/sheets/adaptive_sheet.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <vector>

class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;

namespace velto {

class BrainChatModel;
class BrainChatView;
class BrainQuestionInput;
class ButtonSpinner;
class VeltoStore;

// The chat with the assistant, "Velto": the conversation the store keeps with the cards of its
// proposals and purchase recommendations, the suggested questions and the question field. A reply's
// "Ver detalle" closes the chat and opens the screen it points to. A question that fails keeps its text
// in the field and shows the failure under it.
class BrainPage : public QWidget {
    Q_OBJECT

public:
    BrainPage(VeltoStore& store, AssistantOpeners openers, QWidget* parent = nullptr);

    using QWidget::show;
    // Opens the chat over the window of `from`: a dialog from 700 px wide, a bottom sheet below; completes
    // when it is closed.
    static QCoro::Task<> show(QWidget& from, VeltoStore& store, AssistantOpeners openers);
    static constexpr AdaptiveSheetCaps sheetCaps{.dialogInsetX = 36,
                                                 .dialogInsetY = 24,
                                                 .maxWidth = 720,
                                                 .dialogHeightShare = 0.9,
                                                 .sheetHeightShare = 0.92};

    // Asks the store the question unless one is being answered or it is blank; the field is emptied
    // once it is answered and the conversation scrolls to the answer.
    QCoro::Task<> send(QString text);
    bool isSending() const { return sending; }
    // Closes the chat and acts on a reply's route.
    void openDetail(const QString& route);
    // Closes the sheet or dialog the chat lies in.
    void closeAssistant();
    // The widget whose navigator the routes' pages are pushed on, when not the chat's own window.
    void setOrigin(QWidget& from) { origin = &from; }

signals:
    // The chat is being closed: its close button, or a route being opened.
    void closeRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildChips();
    QWidget* buildInputRow();
    QWidget* makeCard(const QString& proposalId) const;
    void refresh();
    void setSending(bool on);
    void showFailure(const QString& text);
    QCoro::Task<> askCloudStatus();

    VeltoStore& store;
    AssistantOpeners openers;
    QPointer<QWidget> origin;
    BrainChatModel* model;
    BrainChatView* list;
    std::vector<QPushButton*> chips;
    // Fades the chips while a question is answered, as their style draws them alike when disabled.
    QGraphicsOpacityEffect* chipsFade = nullptr;
    BrainQuestionInput* input = nullptr;
    QPushButton* sendButton = nullptr;
    ButtonSpinner* spinner = nullptr;
    QLabel* failure = nullptr;
    bool sending = false;
    bool shownBefore = false;
};

} // namespace velto
