#pragma once

#include <QString>
#include <stdexcept>

namespace quarnel {

// Base of every error the database and the application raise; what() carries the message as UTF-8.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString())
        , text(message) {}
    // The text shown to the user as it stands.
    const QString& message() const noexcept { return text; }

private:
    QString text;
};

// Misuse: a bad argument (optional name of what was wrong).
class ArgumentError : public Error {
public:
    explicit ArgumentError(const QString& message, const QString& name = {})
        : Error(message)
        , argumentName(name) {}
    const QString& name() const noexcept { return argumentName; }

private:
    QString argumentName;
};

// A rule broken or an operation at the wrong time; business rules carry the Spanish text here.
class StateError : public Error {
public:
    using Error::Error;
};

// Text that does not read as the expected format.
class FormatError : public Error {
public:
    using Error::Error;
};

// A value of the wrong kind where a record or a line expected another.
class TypeError : public Error {
public:
    using Error::Error;
};

// The codes of DatabaseException; the numbers appear in its text and never change.
enum class DatabaseError {
    readOnly = 0,              // a write to a database opened read-only
    notFound = 1,              // the file must exist for the open mode and does not
    invalidCodecSignature = 2, // a header names a content codec; no database here has one
    closed = 3,                // the database was closed
    fileSystem = 4,            // a file-system call failed
    inUse = 5,                 // another open database, of this process or another, holds its lock
    fileChanged = 6,           // another program moved, removed, cut or rewrote the open database's file
};

// The database's own failures: a code and a message, shown as "[code] message".
class DatabaseException : public Error {
public:
    DatabaseException(DatabaseError code, const QString& message)
        : Error(QStringLiteral("[%1] %2").arg(int(code)).arg(message))
        , errorCode(code)
        , errorMessage(message) {}
    DatabaseError code() const noexcept { return errorCode; }
    const QString& databaseMessage() const noexcept { return errorMessage; }

private:
    DatabaseError errorCode;
    QString errorMessage;
};

} // namespace quarnel
