// Resource scripts (.rc source), read as the resource compiler reads the part
// of their syntax the program uses: MENU resources, and DIALOGEX resources
// with static text, edit controls and push buttons. A dialog that uses
// anything else is kept as one that cannot be shown, never shown half.
#pragma once

#include <windows.h>

#include <QRect>
#include <QString>
#include <functional>
#include <map>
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

struct DialogControlTemplate {
  enum class Kind { Label, Edit, PushButton, DefaultPushButton };
  Kind kind = Kind::Label;
  QString text;
  int id = 0;
  QRect units;  // in dialog units, within the dialog's client area
};

struct DialogTemplate {
  QRect units;  // the dialog's client area in dialog units
  QString caption;
  int font_points = 8;
  QString font_face;
  std::vector<DialogControlTemplate> controls;  // in tab order
};

struct ResourceScript {
  std::map<WORD, std::vector<MenuItem>> menus;
  // A dialog the reader cannot show in full is there as nothing.
  std::map<WORD, std::optional<DialogTemplate>> dialogs;
};

// Reads the resources up to the first that is not written as the syntax
// wants; `include` gives the text of a file a #include "..." names.
ResourceScript ReadResourceScript(const QString& source,
                                  const std::function<QString(const QString&)>& include);

}  // namespace standin
