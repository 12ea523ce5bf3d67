// Resource module for the resource-chain cases, with one run-time class of its
// own to show that a module's classes leave the class list when it unloads.
#include <afx.h>

class CResModuleClass : public CObject {
    DECLARE_DYNCREATE(CResModuleClass)
};

IMPLEMENT_DYNCREATE(CResModuleClass, CObject)
