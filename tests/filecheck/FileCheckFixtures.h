// Fixtures of the file-check tests: files made by the Debian tools (sox,
// ffmpeg, ImageMagick) from inside the test, what ffprobe and identify say
// about them, and every message box the checks show, answered as a user
// would.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include <vector>

namespace filecheck {

// A fresh folder for this test program, below the temp folder.
std::string folder();
std::string pathOf(const std::string& name);

// Runs `command` with {out} replaced by the Unix path of pathOf(name);
// returns the Windows path, empty when the tool failed (the output is
// added to the test's failure).
std::string make(const std::string& name, const std::string& command);
// The tool's answer about a file, trimmed: `identify -format FORMAT` or
// `ffprobe ... -show_entries ENTRIES -of default=nw=1:nk=1`.
std::string identify(const std::string& path, const std::string& format);
std::string ffprobe(const std::string& path, const std::string& entries);

std::vector<std::uint8_t> readBytes(const std::string& path);
bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The message of the resource module with the path in place of %s.
std::string checkMessage(UINT id, const std::string& path);
// A shared string of the common services library.
std::string sharedString(int id);

// Answers every message box this thread shows while it lives (OK), from
// inside the box's own modal loop, and keeps their texts.
class MessageBoxes {
public:
    MessageBoxes();
    ~MessageBoxes();
    MessageBoxes(const MessageBoxes&) = delete;
    MessageBoxes& operator=(const MessageBoxes&) = delete;
    const std::vector<std::string>& texts() const { return m_texts; }

private:
    static void CALLBACK onTimer(HWND, UINT, UINT_PTR, DWORD);
    static BOOL CALLBACK answerOne(HWND wnd, LPARAM);
    UINT_PTR m_timer = 0;
    std::vector<std::string> m_texts;
    static MessageBoxes* s_active;
};

} // namespace filecheck
