#pragma once

#include "domain/models/users/app_user.h"

#include <QString>
#include <vector>

namespace velto {

// What the confirmation of a publication lists: one line per user about to be sent.
QString publicationQuestion(const std::vector<AppUser>& users);
// "Publicados: 2. Ya existían: 1." from the directory's answer; entries of another status count for
// neither.
QString publicationSummary(const Map& answer);

} // namespace velto
