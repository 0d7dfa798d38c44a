/*
 * Keeps a flag in the settings as the text 1; a missing record or a value of another type, even
 * the number 1, reads as not set.
 */
#include "data/store/setting_value.h"
#include "data/store/velto_store.h"

namespace velto {

namespace {

const QString directoryFlagKey = QStringLiteral("pos_directory_cloud");

} // namespace

bool VeltoStore::hasCloudPosDirectoryFlag() const {
    return SettingValue(stores.settings.record(directoryFlagKey).get(db())).text() == QStringLiteral("1");
}

void VeltoStore::setCloudPosDirectoryFlag() {
    putSetting(directoryFlagKey, QStringLiteral("1"));
}

} // namespace velto
