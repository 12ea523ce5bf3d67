// `MelvoxHost clip FILE... [--start S] [--end S] [--fade-in] [--fade-out]
// [--fade-mode N] [--title T] [--auto]`: the audio clip dialog as a host shows
// it, on one clip (ulShowAdvanceAudioDB) or on several (ulShowAdvanceAudioDBEx,
// each named by its file name), every record set from the options. Prints the
// records before and after and what the dialog returned. With --auto the host
// works the dialog itself from inside its modal loop, with posted mouse and
// key messages as a user's would arrive: plays the selection until the time
// code moves and pauses it, drags the thumb a quarter into the clip and marks
// in, three quarters and marks out, switches every fade shown and presses OK,
// saving a picture after each step (clip-1-open.png ... clip-5-fades.png).
#pragma once
#include <string>
#include <vector>

// The arguments after "clip"; the process's exit code (2 for bad usage).
int fnRunClipCommand(const std::vector<std::string>& args);
