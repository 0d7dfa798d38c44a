#pragma once

#include "features/brain/assistant_openers.h"
#include "support/app_scene.h"
#include "support/screen_shots.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/sheets/adaptive_sheet.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <memory>
#include <vector>

namespace velto::test {

// The root over a retail business with `role` signed in, an assistant's card shown on a page of its
// own, and openers that push a titled stand-in page for each destination asked for, noting it.
struct CardsScene : AppScene {
    std::shared_ptr<std::vector<AssistantDestination>> opened =
        std::make_shared<std::vector<AssistantDestination>>();
    QPointer<QWidget> holder;
    QPointer<AdaptiveSheet> sheet;

    explicit CardsScene(std::optional<UserRole> role = UserRole::admin, QSize window = {1200, 800})
        : AppScene(role, window) {}

    AssistantOpeners openers() const {
        AssistantOpeners made;
        made.push = [log = opened](QWidget& from, AssistantDestination destination) -> QPointer<PushedPage> {
            log->push_back(destination);
            PageNavigator* navigator = PageNavigator::of(&from);
            if (navigator == nullptr)
                return nullptr;
            auto* standIn = new QLabel(QStringLiteral("destino %1").arg(static_cast<int>(destination)));
            standIn->setObjectName(QStringLiteral("destinationStandIn"));
            return navigator->push(standIn, QStringLiteral("Destino"));
        };
        made.openAssistant = [](QWidget&) {};
        return made;
    }

    // Shows the card alone on a page pushed over the shell; the page takes it.
    template <typename Card> Card& show(Card* card) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("cardHolder"));
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(24, 24, 24, 24);
        column->addWidget(card);
        column->addStretch(1);
        holder = page;
        app->navigator().push(page, QStringLiteral("Velto"));
        QCoreApplication::processEvents();
        return *card;
    }

    // Shows the card in an assistant's sheet over the window, as the chat does; the sheet takes it.
    template <typename Card> Card& showInSheet(Card* card) {
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("cardHolder"));
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(16, 16, 16, 16);
        column->addWidget(card);
        holder = content;
        sheet = new AdaptiveSheet(*app, content, AdaptiveSheetCaps{36, 24, 720, 0.9, 0.92});
        sheet->open();
        QCoreApplication::processEvents();
        return *card;
    }

    QWidget* top() const { return app->navigator().top() ? app->navigator().top()->content() : nullptr; }
    int depth() const { return app->navigator().depth(); }
    QString message() const { return app->messages().currentText(); }
};

} // namespace velto::test
