// Start-up and shut-down steps of the skinned controls. The time-code
// control registers "TimeCodeControl" here; the drawing helpers create and
// free the shared paint buffer here.
#include "ModuleHooks.h"
#include "DrawHelpers.h"
#include "CTimeCodeCtrl.h"
#include "CuRecorderRegistry.h"

void fnModuleRegisterWindowClasses() {
    fnRegisterTimeCodeControl();
}
void fnModuleCreateDrawingObjects() {
    ufnInitPaintBuffer();
}
void fnModuleFreeDrawingObjects() {
    ufnFreePaintBuffer();
}
void fnModuleEndThreads() {
    CuRecorderRegistry::fnEndAll();
}
