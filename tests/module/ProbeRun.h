// Runs the module probe (ModuleProbe.cpp) as a child process and reads the
// key=value lines of its report.
#pragma once
#include <map>
#include <string>

// `command` is the whole command line, run in `folder`; the report is read
// from `report` once the probe has ended. Empty when it did not run.
std::map<std::string, std::string> fnRunProbe(std::string command, const std::string& folder,
                                              const std::string& report);
