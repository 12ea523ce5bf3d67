// Until the controls exist these steps have nothing to do. The time-code
// control registers "TimeCodeControl" here; the drawing helpers create and
// free the shared paint buffer here.
#include "ModuleHooks.h"
#include "CTimeCodeCtrl.h"

void fnModuleRegisterWindowClasses() {
    fnRegisterTimeCodeControl();
}
void fnModuleCreateDrawingObjects() {}
void fnModuleFreeDrawingObjects() {}
