// Base of every object that receives messages through a message map.
#pragma once
#include "CObject.h"

class CLASSLIB_API CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override;
};
