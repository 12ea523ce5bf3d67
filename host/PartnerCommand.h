// `MelvoxHost partner [audio|video|image] [--multi] [--auto]`: one of Melvox's
// partner entry points, run as a host runs it, over a window of the host's
// own. It prints the partner mode, the launcher the registry names, what the
// partner's library window lists and what the entry point handed back. With
// --auto the host picks in the library window as a user would: the first
// music-info file (".CYM") for audio, else the first file; the first two with
// --multi; then OK. Message boxes that come up are read out and answered.
#pragma once
#include <string>
#include <vector>

// The arguments after "partner"; the process's exit code (0 when a file was
// handed back).
int fnRunPartnerCommand(const std::vector<std::string>& args);

class CWnd;
// One partner entry point over parent, as a host calls it: the single
// selection of kind ("audio", "video", "image") or, with multi, the several
// files one (audio: ulGetZYNMultiAudioFileArray). Prints the export's name;
// the names handed back are appended to handed. The entry point's result.
int fnRunPartnerSelection(CWnd* parent, const std::string& kind, bool multi, std::vector<std::string>& handed);
