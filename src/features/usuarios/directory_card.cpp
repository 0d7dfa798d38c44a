/*
 * Builds a card with an icon, a title, a text and a publish button, and switches it between two
 * states. The constructor leaves the texts empty and both icons in the row, so showPortal() or
 * showLocal() has to be called before the card makes sense. Each of the two sets both icons, both
 * texts and the button, so they can follow one another in any order. A click on the button only
 * emits publishRequested(); the owner does the publishing.
 */
#include "features/usuarios/directory_card.h"

#include "core/count_text.h"
#include "widgets/icon_glyph.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

DirectoryCard::DirectoryCard(QWidget* parent)
    : QFrame(parent)
    , portalIcon(new IconGlyph(QStringLiteral("manage_accounts"), 28, primaryTone, this))
    , localIcon(new IconGlyph(QStringLiteral("info"), 28, primaryTone, this))
    , title(new QLabel(this))
    , text(new QLabel(this))
    , publish(new QPushButton(QStringLiteral("Publicar"), this)) {
    setObjectName(QStringLiteral("directoryCard"));
    setProperty("veltoRole", QStringLiteral("card"));
    title->setObjectName(QStringLiteral("directoryTitle"));
    QFont bold = title->font();
    bold.setWeight(QFont::Bold);
    title->setFont(bold);
    text->setObjectName(QStringLiteral("directoryText"));
    text->setProperty("veltoRole", QStringLiteral("muted"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    publish->setObjectName(QStringLiteral("directoryPublish"));
    publish->setProperty("veltoRole", QStringLiteral("text"));
    // In a dialog, push buttons are auto-default and Enter could press this one; publishing should
    // take a deliberate click.
    publish->setAutoDefault(false);
    // Signal to signal: the checked flag of clicked() is dropped, since publishRequested() takes
    // no argument.
    connect(publish, &QPushButton::clicked, this, &DirectoryCard::publishRequested);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(title);
    texts->addWidget(text);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 12, 14);
    row->setSpacing(14);
    // Both icons sit in the row, but a hidden widget takes no room in a layout, so the text starts
    // at the same place in either state.
    row->addWidget(portalIcon, 0, Qt::AlignTop);
    row->addWidget(localIcon, 0, Qt::AlignTop);
    row->addLayout(texts, 1);
    row->addWidget(publish, 0, Qt::AlignVCenter);
}

QString DirectoryCard::portalPlace() {
    // The address is joined to the text at compile time, so VELTO_PORTAL_ADDRESS has to be defined
    // as a string literal; a variable would not compile here.
    return QStringLiteral(VELTO_PORTAL_ADDRESS " (Equipo POS)");
}

void DirectoryCard::showPortal() {
    portalIcon->show();
    localIcon->hide();
    title->setText(QStringLiteral("Equipo POS en el portal"));
    text->setText(
        QStringLiteral("Crea, edita, desactiva o restablece accesos en %1, sección Equipo POS. Esta "
                       "caja solo sincroniza la copia local. Una baja del portal se aplica al "
                       "volver a conectar.")
            .arg(QStringLiteral(VELTO_PORTAL_ADDRESS)));
    publish->hide();
}

// A count of 0 takes the other text, which invites creating the first administrator, and hides the
// button. Any count from 1 up names how many users are ready and shows it.
void DirectoryCard::showLocal(qsizetype ready) {
    portalIcon->hide();
    localIcon->show();
    title->setText(QStringLiteral("Directorio del negocio"));
    if (ready > 0)
        text->setText(QStringLiteral("Hay ") + countText(ready, u"usuario local", u"usuarios locales") +
                      forCount(ready, u". Publícalo al negocio para que otras cajas lo reciban.",
                               u". Publícalos al negocio para que otras cajas los reciban."));
    else
        text->setText(QStringLiteral("Crea aquí el primer administrador del POS, o publícalo desde la "
                                     "computadora principal del negocio."));
    publish->setVisible(ready > 0);
}

} // namespace velto
