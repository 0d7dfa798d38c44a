/*
 * Names the contact channels in Spanish and fills a combo box with them.
 */
#include "features/clientes/contact_channels.h"

#include <QComboBox>

namespace velto {

QString contactChannelLabel(ContactChannel channel) {
    switch (channel) {
    case ContactChannel::whatsapp:
        return QStringLiteral("WhatsApp");
    case ContactChannel::email:
        return QStringLiteral("Correo");
    case ContactChannel::phone:
        return QStringLiteral("Llamada");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

void addContactChannels(QComboBox& choice) {
    // Written out by hand, so a new channel must be added here too.
    for (const ContactChannel channel :
         {ContactChannel::whatsapp, ContactChannel::email, ContactChannel::phone})
        choice.addItem(contactChannelLabel(channel), static_cast<int>(channel));
}

} // namespace velto
