#include "CuResourceSwitch.h"
#include "MelvoxRC.h"
#include "afx.h"

// Through the accessors: a capture thread may be loading a string meanwhile.
CuResourceSwitch::CuResourceSwitch() : m_hKept(AfxGetResourceHandle()) {
    AfxSetResourceHandle(ulfnGetMELVOXRCInst());
}

CuResourceSwitch::~CuResourceSwitch() {
    AfxSetResourceHandle(m_hKept);
}
