/*
 * Builds a window's menu bar from the resource scripts embedded in the program: the scripts are
 * searched for the menu's number, and the items found are turned into Qt actions that post
 * WM_COMMAND to the window.
 */
#include "win32_menu_bar.h"

#include <QDirIterator>
#include <QFile>
#include <QMenu>
#include <QMenuBar>

#include "win32_menu_resource.h"

namespace standin {

namespace {

std::optional<std::vector<MenuItem>> FindMenuResource(WORD id) {
  QDirIterator files(QStringLiteral(":/win32"), {QStringLiteral("*.rc")}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (!file.open(QIODevice::ReadOnly)) continue;
    // The first script that holds the menu ends the search; one that cannot be opened is passed
    // over.
    if (auto items = FindMenuInSource(QString::fromUtf8(file.readAll()), id)) return items;
  }
  return std::nullopt;
}

// The bar and its popups are filled alike.
template <class Menu>
void AddItems(Menu* menu, const std::vector<MenuItem>& items, HWND window) {
  for (const MenuItem& item : items) {
    switch (item.kind) {
      case MenuItem::Kind::Separator:
        menu->addSeparator();
        break;
      case MenuItem::Kind::Popup:
        AddItems(menu->addMenu(item.text), item.items, window);
        break;
      case MenuItem::Kind::Command:
        // The id is copied, since the item list is gone once LoadMenuBar returns. Posting lets
        // Qt's handler finish before the window procedure runs.
        QObject::connect(menu->addAction(item.text), &QAction::triggered, [window, id = item.id] {
          PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        });
        break;
    }
  }
}

}  // namespace

QMenuBar* LoadMenuBar(WORD id, HWND window, QWidget* parent) {
  const std::optional<std::vector<MenuItem>> items = FindMenuResource(id);
  if (!items) return nullptr;
  auto* bar = new QMenuBar(parent);
  AddItems(bar, *items, window);
  return bar;
}

}  // namespace standin
