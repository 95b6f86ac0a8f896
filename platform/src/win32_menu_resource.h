// MENU resources, read from .rc source as the resource compiler reads the part
// of its syntax the program's menus use.
#pragma once

#include <windows.h>

#include <QString>
#include <optional>
#include <vector>

namespace standin {

struct MenuItem {
  enum class Kind { Command, Separator, Popup };
  Kind kind = Kind::Command;
  QString text;
  WORD id = 0;
  std::vector<MenuItem> items;  // a popup's
};

// The items of the menu with this id, when the .rc text defines one.
std::optional<std::vector<MenuItem>> FindMenuInSource(const QString& source, WORD id);

}  // namespace standin
