// The class library's core: objects, strings, arrays, exceptions, module state.
#pragma once
#include "afxapi.h"
#include "CObject.h"
#include "CException.h"
#include "CString.h"
#include "CArray.h"
#include "CCmdTarget.h"
#include "AfxModule.h"
