#pragma once

#include "quarnel/api/file_system.h"
#include "quarnel/io/faulty_file_system.h"

#include <QRandomGenerator>
#include <QtGlobal>
#include <limits>

namespace velto::test {

// The power goes off just before a chosen call to the file system: that call and every later one
// fail, as nothing reaches the disk any more.
class PowerSwitch {
public:
    explicit PowerSwitch(quarnel::FaultyFileSystem& files) {
        files.setObserver([this](quarnel::FileOperation, const QString& path) {
            ++calls;
            if (calls >= cutAt) {
                off = true;
                quarnel::throwFileError(QStringLiteral("call"), path, QStringLiteral("power cut"));
            }
        });
    }

    void cutBeforeCall(qint64 call) {
        calls = 0;
        cutAt = call;
        off = false;
    }
    void stayOn() { cutBeforeCall(std::numeric_limits<qint64>::max()); }
    bool isOff() const { return off; }
    // The calls made since the switch was last set.
    qint64 callsMade() const { return calls; }

private:
    qint64 calls = 0;
    qint64 cutAt = std::numeric_limits<qint64>::max();
    bool off = false;
};

// VELTO_POWER_CUT_SEED when it is set, so that a run can be replayed; a random seed otherwise.
inline quint32 chosenPowerCutSeed() {
    bool given = false;
    const quint32 seed = qEnvironmentVariable("VELTO_POWER_CUT_SEED").toUInt(&given);
    return given ? seed : QRandomGenerator::global()->generate();
}

} // namespace velto::test
