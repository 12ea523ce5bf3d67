// Until the image objects arrive: the skin loader the renderer needs.
#pragma once
#include <windows.h>
HBITMAP ufnLoadBitmapFile(const char* folder, const char* file);
