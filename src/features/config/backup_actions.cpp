/*
 * Shares the business as a backup file and restores it from one. Sharing is a single pass: export,
 * encode, hand to the platform. Restoring is a coroutine that goes from picking through reading
 * and checking to a typed confirmation, and the import comes only after that. It gives up quietly
 * when the user backs out or the screen goes away, and a raised exception becomes a message.
 */
#include "features/config/backup_actions.h"

#include "core/clock.h"
#include "core/count_text.h"
#include "core/format.h"
#include "data/backup/backup_file.h"
#include "data/store/velto_store.h"
#include "features/config/backup_reading_dialog.h"
#include "features/config/mantenimiento_phrase_dialog.h"
#include "platform/platform.h"
#include "widgets/failure_text.h"
#include "widgets/message_bar.h"
#include "widgets/still_shown.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace velto {

namespace {

// The singular of each label the store counts; a label without one keeps its own form.
QString singularOf(const QString& label) {
    // The keys must match the store's labels exactly, capitals and accents included; the table is
    // built once, on the first call.
    static const QHash<QString, QString> singulars{
        {QStringLiteral("Artículos"), QStringLiteral("Artículo")},
        {QStringLiteral("Clientes"), QStringLiteral("Cliente")},
        {QStringLiteral("Ventas"), QStringLiteral("Venta")},
        {QStringLiteral("Órdenes de compra"), QStringLiteral("Orden de compra")},
        {QStringLiteral("Preparaciones de compra"), QStringLiteral("Preparación de compra")},
        {QStringLiteral("Recetas"), QStringLiteral("Receta")},
        {QStringLiteral("Producciones"), QStringLiteral("Producción")},
        {QStringLiteral("Citas"), QStringLiteral("Cita")},
        {QStringLiteral("Usuarios"), QStringLiteral("Usuario")},
    };
    return singulars.value(label, label);
}

QString countsLine(const BackupCounts& counts) {
    QStringList parts;
    // The singular is looked up before lower-casing, since the table's keys are capitalised.
    // "Ventas" thus offers countText the forms "venta" and "ventas" to choose from by the count.
    for (const auto& [label, count] : counts)
        parts.append(countText(count, singularOf(label).toLower(), label.toLower()));
    return parts.join(QStringLiteral(" · "));
}

// Builds the warning from what the backup holds: the counts lead when there are any, the notice
// that this device's data is replaced is always there, and the change of business is added only
// when adopts is true.
TypedConfirmation restoreConfirmation(const BackupCounts& counts, bool adopts) {
    QStringList lines;
    if (!counts.empty())
        lines.append(countsLine(counts));
    lines.append(
        QStringLiteral("Reemplazará los datos de este equipo. La identidad de este equipo se conserva."));
    if (adopts)
        lines.append(
            QStringLiteral("El respaldo es de otro negocio: este equipo pasará a ser de ese negocio."));
    return {.dialogName = QStringLiteral("restoreBackupDialog"),
            .title = QStringLiteral("Restaurar respaldo"),
            .lines = lines,
            .phrase = QStringLiteral("RESTAURAR RESPALDO"),
            .confirmText = QStringLiteral("Restaurar")};
}

} // namespace

QString backupFileName(const QString& dayKey) {
    return QStringLiteral("velto-respaldo-%1.json").arg(dayKey);
}

// The file is encoded before the platform is called, so an export that raises shares nothing. The
// name takes the day from the clock at this moment.
void shareBusinessBackup(VeltoStore& store) {
    const QByteArray file = encodeBackupFile(store.exportBusinessBackup());
    store.platformServices().shareFile(
        file, backupFileName(formatDayKey(now())), QStringLiteral("application/json"),
        QStringLiteral("Respaldo de %1. Guárdalo en un lugar seguro.").arg(store.settings().businessName),
        QStringLiteral("Respaldo VELTO"));
}

// The coroutine keeps only references across its waits, so the store must outlive it. The screen
// may close meanwhile, which is why it is watched through a QPointer and tested after each step
// that can take time.
QCoro::Task<> restoreBusinessBackup(QWidget& screen, VeltoStore& store) {
    const QPointer<QWidget> alive(&screen);
    try {
        const std::optional<PickedFile> picked =
            store.platformServices().pickFile(QString(), {QStringLiteral("*.json")});
        if (!picked || !stillShown(alive))
            co_return;
        const std::optional<quarnel::Map> read = co_await readBackupShowingProgress(screen, picked->path);
        if (!read || !stillShown(alive))
            co_return;
        const quarnel::Map& backup = *read;
        // Refused before the phrase is typed: nothing would be left to sign in with.
        store.refuseBackupWithoutAdmin(backup);
        // Decided once and used twice, for the warning and for the import mode, so what the user
        // confirms and what is imported cannot differ.
        const bool adopts = store.backupNeedsAdoption(backup);
        const bool confirmed =
            co_await confirmByTyping(screen, restoreConfirmation(VeltoStore::backupCounts(backup), adopts));
        if (!confirmed || !stillShown(alive))
            co_return;
        store.importBusinessBackup(backup, adopts ? BackupBusinessMatch::adoptOnEmptyInstallation
                                                  : BackupBusinessMatch::sameBusinessOnly);
        // Uses the guarded pointer, not the reference, because the screen may be gone by now.
        showMessage(alive, QStringLiteral("Respaldo restaurado. Inicia sesión de nuevo."));
    } catch (const std::exception& failure) {
        // Catches whatever the steps above raise as a std::exception, including a refusal carried
        // over from the reading thread.
        showMessage(alive, failureText(failure));
    }
}

} // namespace velto
