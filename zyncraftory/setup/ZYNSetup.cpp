// ZYNSetup [--library FOLDER]: installs ZYN Craftory from the folder this
// program is in, for the current user. It writes the launcher's path
// (HKCU\Software\ZYN\Craftory\TopMenu "Path"), the collections' folders
// (HKCU\Software\ZYN\Craftory\Library "Pictures", "Videos", "Music") and the
// slide show's defaults, and fills a small library: three tracks with their
// music-info files (".CYM"), one plain track, three pictures and two videos.
#include <windows.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {
// Cuts the program's path at its last backslash, so the result has no trailing one and callers add
// their own.
std::string fnOwnFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    char* slash = std::strrchr(path, '\\');
    if (slash) *slash = '\0';
    return path;
}

// Creates the key, with any parents, when it is missing and overwrites an earlier value. The
// terminator is counted in the stored size, as REG_SZ expects.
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

// The DWORD counterpart of fnSetString, storing the value's four raw bytes.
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

// Replaces an existing file. A short write counts as failure, but the partial file stays on disk.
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

// Appends the value's bytes as they lie in memory, which on Windows is little-endian, the order
// WAV, BMP and AVI need. Callers name T explicitly because it sets the field's width: 16 takes
// four bytes as DWORD and two as WORD.
template <typename T> void fnPut(std::vector<BYTE>& b, T v) {
    const BYTE* p = reinterpret_cast<const BYTE*>(&v);
    b.insert(b.end(), p, p + sizeof v);
}

// Two seconds of a soft tone, 22050 Hz mono 16 bit.
std::vector<BYTE> fnTone(double hz) {
    const DWORD rate = 22050, frames = rate * 2;
    std::vector<BYTE> b;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8 bytes: 36 bytes of headers plus 44100 frames of 2 bytes
    // give 88236, for a file of 88244.
    fnPut<DWORD>(b, 36 + frames * 2);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // The format block: its length 16, PCM, one channel, then sample rate, bytes per second, bytes
    // per frame and bits per sample. These must agree with the 16-bit samples written below.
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
        // Ramps the volume over the first and last 2000 frames, about 91 ms, so the tone does not
        // click. Frame 1000 gets 0.5. The subtraction is unsigned but cannot wrap, as i stays
        // below frames.
        const double fade = std::min(1.0, std::min(i, frames - i) / 2000.0);
        // The peak of 9000 lies well within the range of a short.
        fnPut<short>(b, static_cast<short>(9000 * fade * std::sin(2 * 3.14159265358979 * hz * i / rate)));
    }
    return b;
}

// Bottom-up 24-bit rows of a w x h scene: a sky gradient, a sun at sunX
// (in 160ths of the width) and hills, in the given colours.
std::vector<BYTE> fnScene(int w, int h, COLORREF sky, COLORREF sun, COLORREF hill, int sunX) {
    std::vector<BYTE> b;
    // DIB rows are padded to a multiple of 4 bytes: width 80 gives 240 bytes and no padding, width
    // 81 gives 243 and one byte.
    const int pad = (4 - w * 3 % 4) % 4;
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            // u and v map each pixel to a 160 x 120 grid, so the scene looks the same at any size;
            // at width 80, x = 40 gives u = 80.
            const double t = y / static_cast<double>(h), u = x * 160.0 / w, v = y * 120.0 / h;
            COLORREF c = RGB(GetRValue(sky) * (1 - t * 0.4), GetGValue(sky) * (1 - t * 0.3), GetBValue(sky));
            // A disc of radius 15 around (sunX, 34). Sky, sun and hill are tested in this order
            // and the later one wins.
            if ((u - sunX) * (u - sunX) + (v - 34) * (v - 34) < 15 * 15) c = sun;
            // v grows downwards, so the hills fill everything below a wave that moves between 64
            // and 92.
            if (v > 78 + 14 * std::sin(u / 23.0)) c = hill;
            // 24-bit DIB pixels are stored blue, green, red.
            b.push_back(GetBValue(c));
            b.push_back(GetGValue(c));
            b.push_back(GetRValue(c));
        }
        b.insert(b.end(), pad, 0);
    }
    return b;
}

// Writes a 40-byte BITMAPINFOHEADER, used by both the pictures and the video's stream format. The
// height is positive, which means bottom-up rows, as fnScene delivers them.
void fnPutBitmapInfo(std::vector<BYTE>& b, int w, int h, DWORD imageSize) {
    fnPut<DWORD>(b, 40);
    fnPut<LONG>(b, w);
    fnPut<LONG>(b, h);
    fnPut<WORD>(b, 1);
    fnPut<WORD>(b, 24);
    fnPut<DWORD>(b, 0);
    fnPut<DWORD>(b, imageSize);
    fnPut<LONG>(b, 2835);
    fnPut<LONG>(b, 2835);
    fnPut<DWORD>(b, 0);
    fnPut<DWORD>(b, 0);
}

// A 160 x 120 picture of the scene.
std::vector<BYTE> fnPicture(COLORREF sky, COLORREF sun, COLORREF hill) {
    const std::vector<BYTE> pixels = fnScene(160, 120, sky, sun, hill, 112);
    std::vector<BYTE> b = {'B', 'M'};
    // 54 is the 14-byte file header plus the 40-byte info header, and it is also where the pixels
    // start. With 160 x 120 x 3 = 57600 bytes of pixels the file has 57654.
    fnPut<DWORD>(b, static_cast<DWORD>(54 + pixels.size()));
    fnPut<DWORD>(b, 0);
    fnPut<DWORD>(b, 54);
    fnPutBitmapInfo(b, 160, 120, static_cast<DWORD>(pixels.size()));
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// Copies exactly four characters without the terminator, so shorter tags need trailing spaces, as
// in "AVI ".
void fnPutTag(std::vector<BYTE>& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

// RIFF chunks start at even offsets, but the size field leaves the padding out: a body of 5 bytes
// stores 5 and takes 8 + 5 + 1 = 14.
std::vector<BYTE> fnChunk(const char* tag, const std::vector<BYTE>& body) {
    std::vector<BYTE> b;
    fnPutTag(b, tag);
    fnPut<DWORD>(b, static_cast<DWORD>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1) b.push_back(0);
    return b;
}

// A list is a chunk whose body begins with a type tag, so its size counts those four bytes too.
std::vector<BYTE> fnList(const char* tag, const char* type, const std::vector<BYTE>& body) {
    std::vector<BYTE> inner;
    fnPutTag(inner, type);
    inner.insert(inner.end(), body.begin(), body.end());
    return fnChunk(tag, inner);
}

// Two seconds of uncompressed 80 x 60 video at 10 frames a second: the sun
// crossing the sky.
std::vector<BYTE> fnVideo(COLORREF sky, COLORREF sun, COLORREF hill) {
    const int w = 80, h = 60, frames = 20;
    // Renders one frame only to measure it: 80 x 60 x 3 = 14400 bytes. The sun's position does not
    // affect the size.
    const DWORD frameSize = static_cast<DWORD>(fnScene(w, h, sky, sun, hill, 0).size());
    std::vector<BYTE> avih;
    // The AVI main header, in fixed order: 100000 microseconds a frame, 144000 bytes a second, the
    // flag for an index (0x10), 20 frames, one stream, buffer size, width and height. The time per
    // frame must agree with the stream header's rate.
    for (DWORD v : std::initializer_list<DWORD>{100000u, frameSize * 10, 0u, 0x10u,
                                                static_cast<DWORD>(frames), 0u, 1u, frameSize,
                                                static_cast<DWORD>(w), static_cast<DWORD>(h), 0u, 0u, 0u, 0u})
        fnPut<DWORD>(avih, v);
    std::vector<BYTE> strh;
    fnPutTag(strh, "vids");
    fnPutTag(strh, "DIB ");
    // Scale 1 and rate 10 mean ten frames a second; length is counted in frames.
    for (DWORD v : std::initializer_list<DWORD>{0u, 0u, 0u, 1u, 10u, 0u, static_cast<DWORD>(frames),
                                                frameSize, 0xFFFFFFFFu, 0u})
        fnPut<DWORD>(strh, v);
    for (WORD v : {WORD{0}, WORD{0}, static_cast<WORD>(w), static_cast<WORD>(h)})
        fnPut<WORD>(strh, v);
    std::vector<BYTE> strf;
    fnPutBitmapInfo(strf, w, h, frameSize);
    std::vector<BYTE> strl = fnChunk("strh", strh), strfChunk = fnChunk("strf", strf);
    strl.insert(strl.end(), strfChunk.begin(), strfChunk.end());
    std::vector<BYTE> hdrl = fnChunk("avih", avih), strlList = fnList("LIST", "strl", strl);
    hdrl.insert(hdrl.end(), strlList.begin(), strlList.end());
    std::vector<BYTE> movi, index;
    for (int i = 0; i < frames; ++i) {
        fnPutTag(index, "00db");
        fnPut<DWORD>(index, 0x10); // a key frame
        // Offsets count from the "movi" tag, hence the 4. It must be taken before the frame is
        // appended: the first is 4, the second 4 + 8 + 14400 = 14412.
        fnPut<DWORD>(index, static_cast<DWORD>(4 + movi.size()));
        fnPut<DWORD>(index, frameSize);
        // The sun moves 6 units a frame, from 20 to 20 + 19 * 6 = 134 on the 160-wide grid.
        const std::vector<BYTE> frame = fnChunk("00db", fnScene(w, h, sky, sun, hill, 20 + i * 6));
        movi.insert(movi.end(), frame.begin(), frame.end());
    }
    std::vector<BYTE> body;
    fnPutTag(body, "AVI ");
    // Players expect this order: headers, frames, then the index that refers back to the frames.
    for (const std::vector<BYTE>& part :
         {fnList("LIST", "hdrl", hdrl), fnList("LIST", "movi", movi), fnChunk("idx1", index)})
        body.insert(body.end(), part.begin(), part.end());
    std::vector<BYTE> riff;
    fnPutTag(riff, "RIFF");
    // Counts the "AVI " tag and all parts, but not "RIFF" and this field itself.
    fnPut<DWORD>(riff, static_cast<DWORD>(body.size()));
    riff.insert(riff.end(), body.begin(), body.end());
    return riff;
}
} // namespace

// Creates the folders first, then the registry values, then the files that go into the folders.
// Failures do not stop the run; they are gathered in ok and decide the last message and the exit
// code.
int main(int argc, char** argv) {
    const std::string own = fnOwnFolder();
    std::string library = own + "\\Library";
    // Stops one short of the end so that argv[i + 1] exists; a trailing --library without a folder
    // is ignored, and of several the last wins.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--library") == 0) library = argv[i + 1];
    const std::string pictures = library + "\\Pictures", videos = library + "\\Videos",
                      music = library + "\\Music", tracks = music + "\\Tracks";
    // CreateDirectoryA makes one level at a time, so parents stand before their subfolders. The
    // result is not checked, since it also fails when the folder is already there.
    for (const std::string& folder : {library, pictures, videos, music, tracks})
        CreateDirectoryA(folder.c_str(), nullptr);

    bool ok = fnSetString("Software\\ZYN\\Craftory\\TopMenu", "Path", own + "\\KWTopMenu.exe");
    // The call stands left of && so that it runs even after an earlier failure; ok then stays
    // false.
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
        // The sound goes into Tracks and its info file into Music. As fnListFolder does not enter
        // subfolders, the library window lists the info file and not the track itself.
        const std::string wav = tracks + "\\" + s.file + ".wav", cym = music + "\\" + s.file + ".CYM";
        ok = fnWriteFile(wav, fnTone(s.hz)) && ok;
        // WritePrivateProfileStringA only changes single keys, so an old file is removed to leave
        // no other entries from it.
        DeleteFileA(cym.c_str());
        ok = WritePrivateProfileStringA("MusicInfo", "Title", s.title, cym.c_str()) && ok;
        ok = WritePrivateProfileStringA("MusicInfo", "Artist", "Craftory Sound Studio", cym.c_str()) && ok;
        ok = WritePrivateProfileStringA("MusicInfo", "MusicFilePath", wav.c_str(), cym.c_str()) && ok;
        std::printf("ZYNSetup: %s -> %s\n", cym.c_str(), wav.c_str());
    }
    // Placed in Music itself with no info file, so it is listed under its file name with an empty
    // title.
    ok = fnWriteFile(music + "\\Doorbell.wav", fnTone(880.0)) && ok;
    const struct {
        bool video;
        const char* name;
        COLORREF sky, sun, hill;
    } scenes[] = {
        {false, "Beach.bmp", RGB(90, 170, 235), RGB(255, 220, 90), RGB(230, 200, 140)},
        {false, "Forest.bmp", RGB(140, 200, 230), RGB(255, 250, 210), RGB(40, 120, 60)},
        {false, "Sunset.bmp", RGB(250, 140, 80), RGB(255, 240, 120), RGB(90, 50, 80)},
        {true, "Sunrise.avi", RGB(250, 170, 110), RGB(255, 235, 150), RGB(70, 60, 90)},
        {true, "Meadow.avi", RGB(120, 190, 240), RGB(255, 250, 210), RGB(60, 150, 70)},
    };
    for (const auto& scene : scenes) {
        const std::string path = (scene.video ? videos : pictures) + "\\" + scene.name;
        const std::vector<BYTE> bytes = scene.video ? fnVideo(scene.sky, scene.sun, scene.hill)
                                                    : fnPicture(scene.sky, scene.sun, scene.hill);
        ok = fnWriteFile(path, bytes) && ok;
    }
    // Must name a file written by the songs loop above, here the first entry's track.
    ok = fnSetString("Software\\ZYN\\Craftory\\CYSlideShow\\Slide", "BGMFile",
                     tracks + "\\Morning Walk.wav") &&
         ok;
    ok = fnSetDword("Software\\ZYN\\Craftory\\CYSlideShow\\Slide", "WaitTime", 5) && ok;
    std::printf("ZYNSetup: launcher %s\\KWTopMenu.exe, library %s: %s\n", own.c_str(), library.c_str(),
                ok ? "installed" : "FAILED");
    return ok ? 0 : 1;
}
