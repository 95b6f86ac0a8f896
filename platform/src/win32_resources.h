// The program's resources: the .rc files under the Qt resource folder :/win32,
// which travel inside the binary as the compiled resources do on Windows.
#pragma once

#include <optional>
#include <vector>

#include "win32_resource_script.h"

namespace standin {

// The MENU resource with this id; nothing when no script defines it.
std::optional<std::vector<MenuItem>> FindMenuResource(WORD id);
// The DIALOGEX resource with this id; nothing when no script defines one the
// stand-in can show.
std::optional<DialogTemplate> FindDialogResource(WORD id);

}  // namespace standin
