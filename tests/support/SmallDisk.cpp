/*
 * Mounts a size-limited tmpfs through Unix commands and unmounts it on destruction; a failed mount
 * is kept as an error text instead of thrown.
 */
#include "SmallDisk.h"
#include "UnixCommand.h"
#include <windows.h>

namespace testsupport {

SmallDisk::SmallDisk(const std::string& name, unsigned kilobytes)
    : folder_(name + "_" + std::to_string(GetCurrentProcessId())) {
    char full[MAX_PATH] = {};
    const DWORD n = GetFullPathNameA(folder_.c_str(), MAX_PATH, full, nullptr);
    // A result of MAX_PATH or more is the size needed, not a path written, so the relative name
    // stands in.
    fullPath_ = n && n < MAX_PATH ? std::string(full) : folder_;
    // Full paths, so the unmount finds it whatever the current folder is then.
    unixFolder_ = unixPath(fullPath_);
    runUnix("mkdir -p " + shellQuote(unixFolder_));
    const UnixResult m =
        runUnix("mount -t tmpfs -o size=" + std::to_string(kilobytes) + "k tmpfs " + shellQuote(unixFolder_));
    mounted_ = m.ran && m.exitCode == 0;
    if (!mounted_) error_ = "cannot mount a small tmpfs here: " + m.output;
}

SmallDisk::~SmallDisk() {
    const std::string quoted = shellQuote(unixFolder_);
    // The folder is removed only after a successful unmount.
    runUnix(mounted_ ? "umount " + quoted + " && rmdir " + quoted : "rmdir " + quoted);
}

} // namespace testsupport
