/*
 * Turns a parsed menu resource into Qt menus by walking its item tree, one recursive call per
 * popup, and routes chosen commands through the window's message queue.
 */
#include "win32_menu_bar.h"

#include <QMenu>
#include <QMenuBar>

#include "win32_resources.h"

namespace standin {

namespace {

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
        // The id is captured by value because the item tree is gone once LoadMenuBar returns; the
        // zero high word marks a menu command.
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
