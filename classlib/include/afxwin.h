// The whole class library: the core plus windows, dialogs, threads and controls.
#pragma once
#include "afx.h"
#include "afxtypes.h"
#include "CCmdTarget.h"
#include "CWnd.h"
#include "CDC.h"
#include "CDialog.h"
#include "CDataExchange.h"
#include "CWinThread.h"
#include "CWinApp.h"
#include "CScrollBar.h"
