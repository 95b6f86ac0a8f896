// What the window manager is told about a message box: a caption and a close
// button only, a frame wide enough for the whole caption, and a caption that
// may be blank.
#pragma once

class QMessageBox;

namespace standin {

// Called once the box has its texts and buttons, before it is shown.
void DressAsPlatformBox(QMessageBox& box);

}  // namespace standin
