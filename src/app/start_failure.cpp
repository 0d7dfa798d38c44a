/*
 * Turns the exception that stopped a start into a Spanish title and advice for the user.
 * startFailureOf rethrows the stored exception to sort it by type, and database errors go on to
 * databaseFailure, which sorts them by code. Except for a StateError, whose own message becomes
 * the title, the technical text goes to the log and the user reads a fixed one.
 */
#include "app/start_failure.h"

#include "core/errors.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(veltoStartLog, "velto.start")

namespace velto {

namespace {

// The shared advice where the user has no particular remedy: unreadable data, a StateError and
// unexpected errors.
const QString tryAgain =
    QStringLiteral("Cierra Velto y vuelve a abrirlo. Si el aviso sigue, pide ayuda a soporte "
                   "técnico sin borrar ni mover el archivo velto.db de tu carpeta Documentos.");

StartFailure unreadableData() {
    return {QStringLiteral("No se pudieron leer los datos de este negocio"), tryAgain};
}

StartFailure databaseFailure(const quarnel::DatabaseException& failure) {
    switch (failure.code()) {
    case quarnel::DatabaseError::inUse:
        return {
            QStringLiteral("Velto ya está abierto en este negocio"),
            QStringLiteral("Otra ventana de Velto de este equipo está trabajando con los datos de este "
                           "negocio, y solo una puede usarlos a la vez. Vuelve a esa ventana para seguir, "
                           "o ciérrala y abre Velto de nuevo.")};
    case quarnel::DatabaseError::fileSystem:
    case quarnel::DatabaseError::notFound:
        return {
            QStringLiteral("No se pudieron abrir los datos de este negocio"),
            QStringLiteral("Velto guarda los datos en el archivo velto.db de tu carpeta Documentos. Revisa "
                           "que el disco tenga espacio libre y que tu usuario pueda leer y escribir en esa "
                           "carpeta; después vuelve a abrir Velto.")};
    case quarnel::DatabaseError::fileChanged:
        return {QStringLiteral("Otro programa cambió los datos de este negocio"),
                QStringLiteral("Velto dejó de usarlos para no dañarlos. Cierra el otro programa y vuelve a "
                               "abrir Velto.")};
    // These codes leave the switch for the general text below. With no default label, a compiler
    // that checks enum switches can point out a code added later.
    case quarnel::DatabaseError::readOnly:
    case quarnel::DatabaseError::invalidCodecSignature:
    case quarnel::DatabaseError::closed:
        break;
    }
    return unreadableData();
}

} // namespace

// The pointer must hold an exception, since rethrowing a null one is undefined.
StartFailure startFailureOf(const std::exception_ptr& failure) {
    try {
        // The first handler that fits wins, so a type has to stand above its base classes.
        std::rethrow_exception(failure);
    } catch (const quarnel::DatabaseException& error) {
        qCWarning(veltoStartLog) << "Velto could not start:" << error.message();
        return databaseFailure(error);
    } catch (const StateError& error) {
        return {error.message(), tryAgain};
    } catch (const Error& error) {
        // A record or a line of the file that could not be read.
        qCWarning(veltoStartLog) << "Velto could not start:" << error.message();
        return unreadableData();
    } catch (const std::exception& error) {
        qCWarning(veltoStartLog) << "Velto could not start:" << error.what();
    } catch (...) {
        qCWarning(veltoStartLog) << "Velto could not start: an unknown exception";
    }
    // Reached only from the last two handlers; the others return their own text.
    return {QStringLiteral("No se pudo iniciar Velto por un error inesperado."), tryAgain};
}

} // namespace velto
