#pragma once

#include "domain/enums/crm_enums.h"

#include <QString>

class QComboBox;

namespace velto {

// "WhatsApp", "Correo" or "Llamada".
QString contactChannelLabel(ContactChannel channel);
// The three channels in their order, each with its value as the item's data, so the index is the value too.
void addContactChannels(QComboBox& choice);

} // namespace velto
