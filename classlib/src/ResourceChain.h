// The modules searched for resources, in lookup order. Shared by the string,
// dialog and module-state code of this library; not exported.
#pragma once
#include <windows.h>
#include <vector>

namespace classlib {
std::vector<HINSTANCE> resourceChain();
} // namespace classlib
