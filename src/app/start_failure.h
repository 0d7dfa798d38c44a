#pragma once

#include <QString>
#include <exception>

namespace velto {

// What a start that failed tells the user: what happened, and what to do about it.
struct StartFailure {
    QString title;
    QString advice;
};

// The database speaks of files and locks in its own words: the start says in the user's what they mean.
// A refused rule keeps its own text.
StartFailure startFailureOf(const std::exception_ptr& failure);

} // namespace velto
