// "MelvoxHost timecode": the time-code control in a dialog for a person to try.
#pragma once

// Runs the dialog (answered at once with --auto) and prints the values it
// ended with. 0 when it ran.
int fnRunTimeCodeDemo(bool automatic);
