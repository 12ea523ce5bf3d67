/*
 * Makes test files with Unix tools, asks identify and ffprobe about them, and answers the message
 * boxes of the code under test. Everything lands in one folder per process, which folder() creates
 * on first use. MessageBoxes works through a thread timer: each tick looks for a visible dialog of
 * this thread, stores its text and presses OK, so a blocking call returns without a user.
 */
#include "FileCheckFixtures.h"
#include "MelvoxRC.h"
#include "ModalDriver.h"
#include "ResourceMessage.h"
#include "UnixCommand.h"
#include "corcomm.h"
#include <gtest/gtest.h>
#include <fstream>
#include <iterator>

namespace filecheck {

using testsupport::runUnix;
using testsupport::shellQuote;
using testsupport::unixPath;

std::string folder() {
    // The lambda runs once, at the first call; later calls return the same path.
    static const std::string made = [] {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        const std::string f = std::string(temp) + "melvox_filecheck_" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(f.c_str(), nullptr);
        return f;
    }();
    return made;
}

std::string pathOf(const std::string& name) {
    return folder() + name;
}

namespace {
std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}
} // namespace

std::string make(const std::string& name, const std::string& command) {
    const std::string path = pathOf(name);
    // Removes an earlier result, so a file found afterwards comes from this command.
    DeleteFileA(path.c_str());
    std::string line = command;
    const std::string out = shellQuote(unixPath(path));
    for (size_t at; (at = line.find("{out}")) != std::string::npos;) line.replace(at, 5, out);
    const auto r = runUnix(line);
    if (r.exitCode != 0) {
        ADD_FAILURE() << "making " << name << " failed: " << line << "\n" << r.output;
        return "";
    }
    return path;
}

std::string identify(const std::string& path, const std::string& format) {
    return trimmed(runUnix("/usr/bin/identify -format " + shellQuote(format) + " " + shellQuote(unixPath(path)))
                       .output);
}

std::string ffprobe(const std::string& path, const std::string& entries) {
    return trimmed(runUnix("/usr/bin/ffprobe -v error -show_entries " + shellQuote(entries) +
                           " -of default=nw=1:nk=1 " + shellQuote(unixPath(path)))
                       .output);
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
    // A file that cannot be opened gives an empty vector, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string checkMessage(UINT id, const std::string& path) { return resourceMessage(id, path); }

std::string sharedString(int id) {
    char text[520] = {};
    corGetString(id, text, sizeof text);
    return text;
}

// The timer callback carries no object pointer, so it finds the object here. Only one may live at
// a time: the constructor replaces the pointer and the destructor clears it.
MessageBoxes* MessageBoxes::s_active = nullptr;

MessageBoxes::MessageBoxes() {
    s_active = this;
    // With no window given, the callback runs when this thread dispatches messages, which a
    // message box's modal loop does while the caller is blocked.
    m_timer = SetTimer(nullptr, 0, 30, &MessageBoxes::onTimer);
}

MessageBoxes::~MessageBoxes() {
    KillTimer(nullptr, m_timer);
    s_active = nullptr;
}

BOOL CALLBACK MessageBoxes::answerOne(HWND wnd, LPARAM) {
    char cls[16] = {};
    GetClassNameA(wnd, cls, sizeof cls);
    // #32770 is the window class of dialogs, message boxes included. TRUE goes on to the thread's
    // next window.
    if (std::string(cls) != "#32770" || !IsWindowVisible(wnd) || !s_active) return TRUE;
    // The text is read before the button is pressed, since the press closes the box.
    s_active->m_texts.push_back(testsupport::messageBoxText(wnd));
    testsupport::pressButton(wnd, IDOK);
    // Ends the enumeration, so one tick answers one box; another box waits for the next tick.
    return FALSE;
}

void CALLBACK MessageBoxes::onTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (s_active) EnumThreadWindows(GetCurrentThreadId(), &MessageBoxes::answerOne, 0);
}

} // namespace filecheck
