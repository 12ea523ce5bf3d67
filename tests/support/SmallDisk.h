// A small disk that really fills up: a tmpfs mounted on a fresh folder below
// the current folder, named per process. Mounting needs root (as in CI);
// where it fails, mounted() is false and error() says why.
#pragma once
#include <string>

namespace testsupport {

class SmallDisk {
public:
    SmallDisk(const std::string& name, unsigned kilobytes);
    ~SmallDisk(); // unmounts and removes the folder
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& error() const { return error_; }
    // "<name>_<pid>", relative to the folder current at construction; the
    // same text names it for Windows and for sh.
    const std::string& folder() const { return folder_; }
    // The folder's full Windows path.
    const std::string& fullPath() const { return fullPath_; }

private:
    std::string folder_, fullPath_, unixFolder_, error_;
    bool mounted_ = false;
};

} // namespace testsupport
