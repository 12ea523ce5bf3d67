// `MelvoxHost check FILE... [--ac3 N] [--quiet]`: runs the partner file
// checks on each file as the partner entry points do (audio and video with
// their messages, the picture check without) and prints each verdict, the
// file library's description of a picture and the text of every message
// box, which the host answers itself. --ac3 sets the AC3 value (0), --quiet
// asks the checks for no message boxes. Exit code 0 when every file is
// usable as audio, video or a picture, 1 when one is not, 2 for bad usage.
#pragma once
#include <string>
#include <vector>

int fnRunCheckCommand(const std::vector<std::string>& args);

class CWnd;
struct FileVerdict {
    bool audio = false, video = false, picture = false;
    bool fnUsable() const { return audio || video || picture; }
};
// The three checks on one file as the partner entry points run them (audio
// and video with their messages when show, the picture check without), each
// verdict printed as it comes.
FileVerdict fnCheckFile(CWnd* parent, const std::string& path, int ac3, bool show);
