#include "CuResourceSwitch.h"
#include "MelvoxRC.h"
#include "afx.h"

CuResourceSwitch::CuResourceSwitch() : m_hKept(AfxGetModuleState()->m_hCurrentResourceHandle) {
    AfxGetModuleState()->m_hCurrentResourceHandle = ulfnGetMELVOXRCInst();
}

CuResourceSwitch::~CuResourceSwitch() {
    AfxGetModuleState()->m_hCurrentResourceHandle = m_hKept;
}
