// Resource ids shared by the test executable and its resource module.
#pragma once
#define IDS_BOTH 100     // in both modules, with different texts
#define IDS_EXE_ONLY 101 // only in the test executable
#define IDS_DLL_ONLY 200 // only in the resource module
#define IDS_FORMAT 102   // a format string in the executable
#define IDS_LONG 103     // longer than any fixed buffer
#define IDD_DLL_ONLY 300 // a dialog template only in the resource module
