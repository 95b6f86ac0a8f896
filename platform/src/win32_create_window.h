// Window creation's test hook.
#pragma once

namespace standin {

// The next CreateWindowExA fails before sending any message.
void FailNextCreateWindow(bool fail);

}  // namespace standin
