// ZYNSetup [--library FOLDER]: installs ZYN Craftory from the folder this
// program is in, for the current user. It writes the launcher's path
// (HKCU\Software\ZYN\Craftory\TopMenu "Path"), the collections' folders
// (HKCU\Software\ZYN\Craftory\Library "Pictures", "Videos", "Music") and the
// slide show's defaults, and fills a small library: three tracks with their
// music-info files (".CYM"), one plain track and three pictures.
#include <windows.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
std::string fnOwnFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    char* slash = std::strrchr(path, '\\');
    if (slash) *slash = '\0';
    return path;
}

bool fnSetString(const char* keyPath, const char* name, const std::string& value) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const bool ok = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                   static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

bool fnSetDword(const char* keyPath, const char* name, DWORD value) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const bool ok = RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                   sizeof value) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

bool fnWriteFile(const std::string& path, const std::vector<BYTE>& bytes) {
    HANDLE f =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    CloseHandle(f);
    return ok;
}

template <typename T> void fnPut(std::vector<BYTE>& b, T v) {
    const BYTE* p = reinterpret_cast<const BYTE*>(&v);
    b.insert(b.end(), p, p + sizeof v);
}

// Two seconds of a soft tone, 22050 Hz mono 16 bit.
std::vector<BYTE> fnTone(double hz) {
    const DWORD rate = 22050, frames = rate * 2;
    std::vector<BYTE> b;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    fnPut<DWORD>(b, 36 + frames * 2);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    fnPut<DWORD>(b, 16);
    fnPut<WORD>(b, 1);
    fnPut<WORD>(b, 1);
    fnPut<DWORD>(b, rate);
    fnPut<DWORD>(b, rate * 2);
    fnPut<WORD>(b, 2);
    fnPut<WORD>(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    fnPut<DWORD>(b, frames * 2);
    for (DWORD i = 0; i < frames; ++i) {
        const double fade = std::min(1.0, std::min(i, frames - i) / 2000.0);
        fnPut<short>(b, static_cast<short>(9000 * fade * std::sin(2 * 3.14159265358979 * hz * i / rate)));
    }
    return b;
}

// A 160 x 120 picture: a sky gradient, a sun and hills in the given colours.
std::vector<BYTE> fnPicture(COLORREF sky, COLORREF sun, COLORREF hill) {
    const int w = 160, h = 120, row = w * 3;
    std::vector<BYTE> b;
    b.insert(b.end(), {'B', 'M'});
    fnPut<DWORD>(b, 54 + row * h);
    fnPut<DWORD>(b, 0);
    fnPut<DWORD>(b, 54);
    fnPut<DWORD>(b, 40);
    fnPut<LONG>(b, w);
    fnPut<LONG>(b, h);
    fnPut<WORD>(b, 1);
    fnPut<WORD>(b, 24);
    fnPut<DWORD>(b, 0);
    fnPut<DWORD>(b, row * h);
    fnPut<LONG>(b, 2835);
    fnPut<LONG>(b, 2835);
    fnPut<DWORD>(b, 0);
    fnPut<DWORD>(b, 0);
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            COLORREF c = sky;
            const double t = y / static_cast<double>(h);
            c = RGB(GetRValue(sky) * (1 - t * 0.4), GetGValue(sky) * (1 - t * 0.3), GetBValue(sky));
            if ((x - 112) * (x - 112) + (y - 34) * (y - 34) < 15 * 15) c = sun;
            if (y > 78 + 14 * std::sin(x / 23.0)) c = hill;
            b.push_back(GetBValue(c));
            b.push_back(GetGValue(c));
            b.push_back(GetRValue(c));
        }
    return b;
}
} // namespace

int main(int argc, char** argv) {
    const std::string own = fnOwnFolder();
    std::string library = own + "\\Library";
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--library") == 0) library = argv[i + 1];
    const std::string pictures = library + "\\Pictures", videos = library + "\\Videos",
                      music = library + "\\Music", tracks = music + "\\Tracks";
    for (const std::string& folder : {library, pictures, videos, music, tracks})
        CreateDirectoryA(folder.c_str(), nullptr);

    bool ok = fnSetString("Software\\ZYN\\Craftory\\TopMenu", "Path", own + "\\KWTopMenu.exe");
    ok = fnSetString("Software\\ZYN\\Craftory\\Library", "Pictures", pictures) && ok;
    ok = fnSetString("Software\\ZYN\\Craftory\\Library", "Videos", videos) && ok;
    ok = fnSetString("Software\\ZYN\\Craftory\\Library", "Music", music) && ok;

    const struct {
        const char* file;
        const char* title;
        double hz;
    } songs[] = {{"Morning Walk", "Morning Walk", 440.0},
                 {"Harbour Lights", "Harbour Lights", 523.25},
                 {"Long Road Home", "Long Road Home", 659.25}};
    for (const auto& s : songs) {
        const std::string wav = tracks + "\\" + s.file + ".wav", cym = music + "\\" + s.file + ".CYM";
        ok = fnWriteFile(wav, fnTone(s.hz)) && ok;
        DeleteFileA(cym.c_str());
        ok = WritePrivateProfileStringA("MusicInfo", "Title", s.title, cym.c_str()) && ok;
        ok = WritePrivateProfileStringA("MusicInfo", "Artist", "Craftory Sound Studio", cym.c_str()) && ok;
        ok = WritePrivateProfileStringA("MusicInfo", "MusicFilePath", wav.c_str(), cym.c_str()) && ok;
        std::printf("ZYNSetup: %s -> %s\n", cym.c_str(), wav.c_str());
    }
    ok = fnWriteFile(music + "\\Doorbell.wav", fnTone(880.0)) && ok;
    ok = fnWriteFile(pictures + "\\Beach.bmp",
                     fnPicture(RGB(90, 170, 235), RGB(255, 220, 90), RGB(230, 200, 140))) &&
         ok;
    ok = fnWriteFile(pictures + "\\Forest.bmp",
                     fnPicture(RGB(140, 200, 230), RGB(255, 250, 210), RGB(40, 120, 60))) &&
         ok;
    ok = fnWriteFile(pictures + "\\Sunset.bmp",
                     fnPicture(RGB(250, 140, 80), RGB(255, 240, 120), RGB(90, 50, 80))) &&
         ok;
    ok = fnSetString("Software\\ZYN\\Craftory\\CYSlideShow\\Slide", "BGMFile",
                     tracks + "\\Morning Walk.wav") &&
         ok;
    ok = fnSetDword("Software\\ZYN\\Craftory\\CYSlideShow\\Slide", "WaitTime", 5) && ok;
    std::printf("ZYNSetup: launcher %s\\KWTopMenu.exe, library %s: %s\n", own.c_str(), library.c_str(),
                ok ? "installed" : "FAILED");
    return ok ? 0 : 1;
}
