// Export switch and the platform headers every class-library header needs.
#pragma once
#ifndef STRICT
#define STRICT
#endif
#include <windows.h>
#include <commctrl.h>

#ifdef CLASSLIB_BUILD
#define CLASSLIB_API __declspec(dllexport)
#else
#define CLASSLIB_API __declspec(dllimport)
#endif

// Handlers in message maps are plain member functions; the marker only documents them.
#ifndef afx_msg
#define afx_msg
#endif
