// Programs whose cases move the cursor, hold the mouse capture or rely on
// the foreground window and the keyboard focus run on a desktop of their own
// (linked into DESKTOP and MOUSE programs by melvox_add_test): Wine keeps the
// cursor, the capture and the foreground apart per desktop, so such programs
// run beside each other and beside everything else.
#pragma once
#include <string>

namespace testsupport {

// The name of the desktop this program's main thread was moved to before
// main ("melvox-<pid>", or the name a `--melvox-desktop=NAME` argument gives);
// empty when that failed, with the reason in ownDesktopError().
const std::string& ownDesktopName();
const std::string& ownDesktopError();

} // namespace testsupport
