#pragma once

#include <QString>

namespace velto {

// A user name made from a person's name: lower case, each run of characters other than a-z and 0-9
// one dot, no dot at either end ("  José Pérez " gives "jos.p.rez").
QString usernameFromName(const QString& name);

// 3 to 40 characters of a-z, 0-9, ".", "_" and "-".
bool isValidUsername(const QString& username);

} // namespace velto
