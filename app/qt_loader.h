// Loading the Qt module, which holds the windows and dialogs.
#pragma once

#include <memory>
#include <string>

#include "host/app_host.h"

namespace kiru {

// Loads libkirune_qt.so (beside the executable, else where it was built)
// and creates its window host. Null with the reason in error when the
// module cannot be loaded.
std::unique_ptr<IAppHost> LoadQtHost(bool console, int argc, char** argv, std::string& error);

}  // namespace kiru
