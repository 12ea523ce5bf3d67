// The folder part of a file path, by the module's own rule.
#pragma once
#include <cstddef>

// Copies `path` cut after its last backslash (which stays) into `folder` of
// `size` bytes. A path without a backslash, a null path, or a folder that does
// not fit in `size` gives an empty text. Returns false only when it did not
// fit.
bool fnGetModuleFolder(const char* path, char* folder, std::size_t size);

// `folder` followed by `leaf` into `out` of `size` bytes; an empty text and
// false when the two do not fit.
bool fnAppendFolder(const char* folder, const char* leaf, char* out, std::size_t size);
