// The main menu's commands.
#include "frame/message_box.h"
#include "plan/game.h"
#include "plan/russian_texts.h"

namespace {

enum Command : WPARAM {
  kSave = 40012,
  kExportImage = 40013,
  kLoad = 40014,
  kExit = 40015,
  kRoom = 40016,
  kPlank = 40017,
  kSlots = 40018,
  kAbout = 40020,
  kHowToUse = 40021,
};

}  // namespace

// The whole wParam is compared: a notification with a non-zero high word matches nothing.
void CGame::OnCommand(WPARAM wParam, LPARAM) {
  switch (wParam) {
    case kSave:
      SavePlan();
      break;
    case kExportImage:
      ExportImage();
      break;
    case kLoad:
      LoadPlan();
      break;
    case kExit:
      ConfirmClose();
      break;
    case kRoom:
      EditRoom();
      break;
    case kPlank:
      EditPlank();
      break;
    case kSlots:
      EditSlots();
      break;
    case kAbout:
      ShowMessageBox(g_mainWindow, kAboutText, "About", MB_OK);
      break;
    case kHowToUse:
      ShowMessageBox(g_mainWindow, kHelpText, kHelpCaption, MB_OK);
      break;
    default:
      break;
  }
}

// Nothing is saved on the way out.
void CGame::ConfirmClose() {
  if (ShowMessageBox(g_mainWindow, kCloseQuestion, "", MB_YESNO) == IDYES) {
    SendMessageA(g_mainWindow, WM_CLOSE, 0, 0);
  }
}
