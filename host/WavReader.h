// A WAV file read back as any reader would, trusting no size: what the host
// reports of a finished recording.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

struct WavFile {
    bool ok = false;
    std::string error;
    WORD tag = 0, channels = 0, bits = 0, blockAlign = 0;
    DWORD rate = 0, dataSize = 0, riffSize = 0;
    std::vector<unsigned char> data;
    double fnSeconds() const { return rate && blockAlign ? double(dataSize) / blockAlign / rate : 0; }
};

WavFile fnReadWav(const std::string& path);
