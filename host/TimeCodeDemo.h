// "MelvoxHost timecode": the time-code control in a dialog for a person to try.
#pragma once

// Runs the dialog (answered at once with --auto) and prints the values it
// ended with. 0 when it ran.
int fnRunTimeCodeDemo(bool automatic);

// Whether the command line names the "timecode" command (a word of its own,
// not part of the program's path).
bool fnIsTimeCodeCommand(const char* commandLine);
