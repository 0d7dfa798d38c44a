#include "app/keychain_wait_notice.h"

#include "data/store/keychain_wait.h"
#include "widgets/labels/text_labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int noticeWidth = 420;

} // namespace

KeychainWaitNotice::KeychainWaitNotice(KeychainWait& keychain, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("keychainWaitNotice"));
    setFixedWidth(noticeWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 16, 0, 0);
    column->setSpacing(8);
    auto* title = sectionTitle(QStringLiteral("Esperando al llavero del sistema"), this);
    title->setObjectName(QStringLiteral("keychainWaitTitle"));
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto* note =
        mutedNote(QStringLiteral("Velto guarda ahí la identidad de este equipo y sus sesiones. Si el "
                                 "sistema te pide desbloquear el llavero, escribe tu contraseña; si "
                                 "no responde, reinténtalo o sal y vuelve a abrir Velto."),
                  this);
    note->setObjectName(QStringLiteral("keychainWaitNote"));
    note->setAlignment(Qt::AlignHCenter);
    column->addWidget(note);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    auto* quit = new QPushButton(QStringLiteral("Salir"), this);
    quit->setObjectName(QStringLiteral("keychainWaitQuit"));
    quit->setProperty("veltoRole", QStringLiteral("text"));
    auto* retry = new QPushButton(QStringLiteral("Reintentar"), this);
    retry->setObjectName(QStringLiteral("keychainWaitRetry"));
    retry->setProperty("veltoRole", QStringLiteral("filled"));
    buttons->addWidget(quit);
    buttons->addWidget(retry);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // Centred in its page, the notice gets its plain size hint: give it the height its wrapped note takes.
    setMinimumHeight(column->heightForWidth(noticeWidth));

    // Closing the last window ends the program.
    connect(quit, &QPushButton::clicked, this, [this] { window()->close(); });
    // An answer at once lets the start go on and replace this page: not from inside the button's click.
    connect(retry, &QPushButton::clicked, &keychain, &KeychainWait::retry, Qt::QueuedConnection);
    connect(&keychain, &KeychainWait::overdueChanged, this, &QWidget::setVisible);
    setVisible(keychain.overdue());
}

} // namespace velto
