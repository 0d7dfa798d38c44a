#pragma once

#include "quarnel/api/file_system.h"

#include <memory>

namespace quarnel {

// The local file system and the local clock; one instance for the process.
std::shared_ptr<FileSystem> posixFileSystem();

} // namespace quarnel
