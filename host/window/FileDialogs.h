// The system's file dialogs as the window mode asks for files; both start
// in the current folder.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

// Files chosen in the Open dialog (several when multi); empty when cancelled.
std::vector<std::string> fnAskOpenFiles(HWND owner, const char* title, const char* filter, bool multi);
// The file named in the Save dialog, ".wav" added when no extension; empty when cancelled.
std::string fnAskSaveFile(HWND owner, const char* title, const char* filter, const char* defaultName);
// Types names into a file dialog's name box and presses its Open or Save
// button, as a user does (several names each in quotes).
void fnTypeFileNames(HWND dialog, const std::vector<std::string>& names);
