#include <windows.h>

#include "plan/game.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // The one application object lives on this stack for the whole run.
  CGame game;
  return game.Run(instance);
}
