// A host of the installed package: every public header a host includes, and
// a call into each DLL, checked against what the host itself can see (the
// bytes it wrote, the PNG's own header, the folder its program runs from).
// Prints one line per check and, when all passed, "package host: all N
// checks passed".

// The module, its errors, audio file, recording, voice test, clip dialog and
// partner entry points.
#include "Melvox.h"
#include "MelvoxExport.h"
#include "MelvoxModule.h"
#include "MelvoxStrings.h"
#include "CuAudioFile.h"
#include "CuMCIAudioRecorder.h"
#include "VoiceRecording.h"
#include "CuVoiceTestDlg.h"
#include "CuAudSlider.h"
#include "CuMicMixer.h"
#include "CuAdvanceAudioDlg.h"
#include "MelvoxPartner.h"
#include "CuProductRegistry.h"
#include "FileChecks.h"
// The control kit.
#include "IuImage.h"
#include "CuImage.h"
#include "IuvSlider.h"
#include "CuvSlider.h"
#include "CuvPreviewSlider.h"
#include "CuButtonEx.h"
#include "CTimeCodeCtrl.h"
#include "CTimeCodeDigits.h"
#include "DrawHelpers.h"
#include "CuLiveObject.h"
#include "CuGdiplusRef.h"
#include "GdiplusHandles.h"
// The resource module and its resource ids.
#include "MelvoxRC.h"
#include "ClipDialogRC.h"
#include "FileChecksRC.h"
#include "PartnerRC.h"
#include "VoiceTestRC.h"
// The class library.
#include "afx.h"
#include "afxapi.h"
#include "afxhandles.h"
#include "afxtypes.h"
#include "afxwin.h"
#include "AfxModule.h"
#include "CArray.h"
#include "CButton.h"
#include "CCmdTarget.h"
#include "CComboBox.h"
#include "CDC.h"
#include "CDataExchange.h"
#include "CDialog.h"
#include "CDialogTemplate.h"
#include "CEdit.h"
#include "CException.h"
#include "CObject.h"
#include "CScrollBar.h"
#include "CStatic.h"
#include "CString.h"
#include "CToolTipCtrl.h"
#include "CWinApp.h"
#include "CWinThread.h"
#include "CWnd.h"
// The suite's libraries.
#include "corbase.h"
#include "corcfg.h"
#include "corcomm.h"
#include "cordoc.h"
#include "cordraw.h"
#include "corfile.h"
#include "cormedia.h"
#include "LiveRegistry.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Shared by all the groups below; main takes the totals and the exit code from them.
int g_checks = 0;
int g_failures = 0;

// Counts and prints a result without stopping the run, so later checks still report after a
// failure.
void check(bool ok, const char* what, const std::string& detail = "") {
    ++g_checks;
    if (!ok) ++g_failures;
    std::printf("%s %s%s%s\n", ok ? "ok    " : "FAILED", what, detail.empty() ? "" : ": ", detail.c_str());
    // Flushed line by line, so the results so far are not lost if a later call into a DLL crashes.
    std::fflush(stdout);
}

// Keeps the trailing separator, so callers can append a file name directly. A path without a
// separator gives an empty string.
std::string folderOf(const std::string& path) {
    return path.substr(0, path.find_last_of("\\/") + 1);
}

// Empty for a null module or a failed lookup, which makes the path comparisons fail instead of
// passing a null on.
std::string modulePath(HMODULE module) {
    char path[MAX_PATH] = {};
    return module && GetModuleFileNameA(module, path, sizeof path) ? path : "";
}

// Ignores case, as Windows paths may come back in a different case, and does not depend on the
// user's locale.
bool sameText(const std::string& a, const std::string& b) {
    return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_EQUAL;
}

// A file that cannot be opened gives an empty vector, so callers test the size before they index
// into it.
std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// For the RIFF sizes, low byte first: 2C 01 00 00 is 300. The top byte is widened to unsigned
// before the shift, since shifting it as an int could reach the sign bit.
uint32_t le32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
// For the PNG header, high byte first: 00 00 01 2C is 300.
uint32_t be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// Start-up found its resource module and skin beside Melvox.dll, which sits
// beside this program: what the package's copy step put there.
void startUp(const std::string& exeFolder) {
    const std::string melvox = modulePath(GetModuleHandleA("Melvox.dll"));
    check(sameText(folderOf(melvox), exeFolder), "Melvox.dll loads from the host's folder", melvox);
    const std::string rc = modulePath(ufnGetResourceModule());
    check(sameText(rc, exeFolder + "MelvoxRC.dll"), "the resource module is MelvoxRC.dll beside it", rc);
    check(ulfnGetMELVOXRCInst() == ufnGetResourceModule(), "the resource module's own export names it");
    const std::string images = ufnGetModuleImageFolder();
    check(sameText(images, exeFolder + "bitmap\\"), "the module image folder is bitmap\\ beside Melvox.dll", images);
    char name[64] = {};
    const bool named = LoadStringA(ufnGetResourceModule(), IDS_MELVOXRC_NAME, name, sizeof name) > 0;
    check(named, "a string of the resource module loads", name);
}

// A failing export leaves its pending error with the common services
// library, and the host reads it back there.
void pendingError() {
    // Clears whatever earlier calls left, so the error found below can only come from the refused
    // recording.
    corResetDllErrInfo();
    DSRECORDVOICEDATA request = {};
    tWAVEFORMATEX wfx = {WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
    // The address of a plain int stands where a recorder handle belongs: not null, but nothing the
    // library handed out.
    int bogus = 12345;
    check(ulfnRecordVoice(&bogus, request, wfx) == -1, "a made-up recorder handle is refused with -1");
    CORERRINFO info = {};
    const bool pending = corGetDllErrInfo(&info) != 0;
    check(pending && std::strcmp(info.szText, "The recorder handle is not valid.") == 0 &&
              info.nCode == MVX_ERR_OWN_TEXT,
          "its pending error is 40812 from Melvox's own table", pending ? info.szText : "nothing pending");

    corResetDllErrInfo();
    // The four numbers all differ, so a value stored in the wrong field shows up in the comparison
    // below.
    ufnSetErrorByStringID(IDS_MVX_RECORDING_RUNNING, MVX_ERR_OWN_TEXT, 2, 19072, 3, 4);
    // Emptied first, because the next call's return value is not checked: had it filled in
    // nothing, the previous error's text must not be compared.
    info = CORERRINFO{};
    corGetDllErrInfo(&info);
    check(std::strcmp(info.szText, "A recording is already in progress.") == 0 && info.nSeverity == 2 &&
              info.nModuleId == 19072 && info.nFuncIndex == 3 && info.nPlaceIndex == 4,
          "a recorded error comes back whole", info.szText);
    corResetDllErrInfo();
    check(corGetDllErrInfo(nullptr) == 0, "and is gone once reset");
}

// A WAV written through CuAudioFile holds exactly the frames written, reads
// back through the media library, and passes the partner bridge's check.
void audioFile(const std::string& exeFolder) {
    const std::string path = exeFolder + "package_host.wav";
    // 2205 frames at 22050 per second last 0.1 s, and the 441 Hz tone repeats every 50 frames.
    const int rate = 22050, frames = 2205;
    std::vector<int16_t> pcm(frames * 2);
    for (int i = 0; i < frames; ++i) {
        pcm[2 * i] = int16_t(std::lround(12000 * std::sin(2 * 3.14159265358979 * 441 * i / rate)));
        // The right channel is the left one negated, so swapped or merged channels would not match
        // the samples written.
        pcm[2 * i + 1] = int16_t(-pcm[2 * i]);
    }
    // Two channels of 16 bits make 4 bytes a frame, hence 22050 * 4 = 88200 bytes per second.
    tWAVEFORMATEX wfx = {WAVE_FORMAT_PCM, 2, DWORD(rate), DWORD(rate * 4), 4, 16, 0};
    {
        CuAudioFile out;
        check(out.fnOpen(path.c_str(), 0, &wfx) == 1, "CuAudioFile creates a WAV");
        check(out.fnWriteData(pcm.data(), pcm.size() * 2) == 1, "and writes 0.1 s of stereo into it");
        // Closed before the file is read back from disk, so that the comparison sees the finished
        // file.
        out.fnClose();
    }
    const std::vector<unsigned char> bytes = readFile(path);
    const size_t dataBytes = pcm.size() * 2;
    // The size is compared first, which keeps the fixed offsets after it inside the vector. 4410
    // samples take 8820 bytes, so the file has 8864 and its RIFF size field says 8856.
    const bool header = bytes.size() == 44 + dataBytes && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
                        le32(&bytes[4]) == bytes.size() - 8 && std::memcmp(&bytes[8], "WAVEfmt ", 8) == 0 &&
                        std::memcmp(&bytes[36], "data", 4) == 0 && le32(&bytes[40]) == dataBytes;
    check(header && std::memcmp(&bytes[44], pcm.data(), dataBytes) == 0,
          "the file on disk is a 44-byte header and exactly those samples", std::to_string(bytes.size()) + " bytes");

    CuAudioFile in;
    const bool opened = in.fnOpen(path.c_str(), 1, nullptr) == 1;
    check(opened && in.fnGetTotalSample() == unsigned(frames) && in.fnGetSamplePerSec() == unsigned(rate) &&
              in.fnGetChannelNum() == 2,
          "the media library describes it", std::to_string(in.fnGetTotalSample()) + " frames");
    void* session = nullptr;
    unsigned char* decoded = nullptr;
    // The order matters: the session must begin before the read, and `decoded` is compared while
    // the session is still open. Frame 100 starts at sample 200 of the interleaved data, and 200
    // frames take 800 bytes.
    const bool read = in.fnReadAudioBegin(&session, nullptr, nullptr, 0) == 1 &&
                      in.fnReadAudio(100, 200, &decoded, session) == 1 && decoded &&
                      std::memcmp(decoded, &pcm[200], 200 * 4) == 0;
    // The session is ended even when the read or the comparison failed; the outcome is kept in
    // `read` and reported after the file is closed.
    if (session) in.fnReadAudioEnd(session);
    in.fnClose();
    check(read, "frames 100 to 299 decode to what was written");

    check(ufnCheckAudioFile(nullptr, path.c_str(), 0, FALSE) == TRUE, "the audio check takes it");
    const std::string text = exeFolder + "package_host_text.wav";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // check opens the file.
    std::ofstream(text) << "not a sound file\n";
    check(ufnCheckAudioFile(nullptr, text.c_str(), 0, FALSE) == FALSE, "and refuses a text file named .wav");
    DeleteFileA(text.c_str());
    DeleteFileA(path.c_str());
}

// The control kit reads the skin the package ships, and the suite's other
// libraries answer.
void kitAndSuite() {
    // The folder already ends in a backslash, as startUp checks, so the relative path is appended
    // as it is.
    const std::string button = std::string(ufnGetModuleImageFolder()) + "dEDUUser\\CuButtonEx\\Button.png";
    const std::vector<unsigned char> png = readFile(button);
    // A PNG starts with an 8-byte signature and a 4-byte chunk length, which puts "IHDR" at 12,
    // the width at 16 and the height at 20. `isPng` also guards the be32 reads below against a
    // short or absent file.
    const bool isPng = png.size() > 24 && std::memcmp(&png[12], "IHDR", 4) == 0;
    IuImage* image = ufnCreateImage();
    const bool loaded =
        image && image->fnLoadFromFolder(ufnGetModuleImageFolder(), "dEDUUser\\CuButtonEx\\Button.png", nullptr, 0, 0, 0, 0);
    const SIZE size = loaded ? image->fnGetSize() : SIZE{0, 0};
    check(isPng && loaded && uint32_t(size.cx) == be32(&png[16]) && uint32_t(size.cy) == be32(&png[20]),
          "an image object loads the skin's button at the PNG's own size",
          std::to_string(size.cx) + "x" + std::to_string(size.cy));
    // Released only after the size has been copied out; nothing below uses the image.
    if (image) image->fnRelease();

    int fields[CTimeCodeCtrl::kFieldCount] = {};
    // One hour is 3600 * 25 = 90000 frames, one minute 1500 and one second 25; with 15 more frames
    // that is 91540.
    CTimeCodeCtrl::fnSplit(90000 + 1500 + 25 + 15, 25.0, fields);
    check(fields[0] == 1 && fields[1] == 1 && fields[2] == 1 && fields[3] == 15 &&
              CTimeCodeCtrl::fnCompose(fields, 25.0) == 91540,
          "the time code of frame 91540 at 25 fps is 01:01:01:15 and back");

    WNDCLASSEXA wc = {sizeof wc};
    check(GetClassInfoExA(GetModuleHandleA("Melvox.dll"), "TimeCodeControl", &wc) ||
              GetClassInfoExA(nullptr, "TimeCodeControl", &wc),
          "the window class TimeCodeControl is registered");

    char key[CORCFG_KEYNAME_SIZE] = {};
    const bool keyed = corProductKeyName(0, key) && key[0];
    check(keyed, "the configuration library names the product key", key);
    CORBUF buffer = 0;
    // Taken before the allocation, so the count after the free shows whether the buffer is really
    // gone.
    const int before = corBufCount();
    const bool made = corBufAlloc(&buffer, 24, 16, 8, 0, 0) != 0;
    CORBUFINFO info = {sizeof info};
    // A row of 16 pixels at 3 bytes is 48 bytes, already a multiple of 4 and so without padding; 8
    // rows make 384.
    const bool described = made && corBufGetInfo(buffer, &info) && info.dwStride == 48 && info.dwBytes == 384;
    // && runs left to right, so the buffer is freed before the count is compared.
    check(described && corBufFree(buffer) && corBufCount() == before,
          "a 16x8 24-bit pixel buffer of the base library: stride 48, freed again");
    HGLOBAL file = corFileGetFileData(button.c_str(), 0);
    // The description comes as a global memory handle: it must be locked to be read, and is
    // unlocked again before it is given back.
    const CORFILEDATA* data = file ? static_cast<const CORFILEDATA*>(GlobalLock(file)) : nullptr;
    // The expected size comes from the header bytes this program read itself, not from another
    // call into the library under test.
    check(isPng && data && data->dwValid && data->dwFormat == CORFILE_FMT_PNG && data->dwWidth == be32(&png[16]) &&
              data->dwHeight == be32(&png[20]),
          "the file library describes the PNG at its own size");
    if (data) GlobalUnlock(file);
    if (file) corFileFreeFileData(file);
    check(corGetDrawingTool("default") != nullptr, "the drawing tool \"default\" is there");

    CString joined = CString("Mel") + "vox";
    check(joined == "Melvox" && joined.GetLength() == 6, "the class library's CString joins");
}

} // namespace

int main() {
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, sizeof exe);
    const std::string folder = folderOf(exe);
    startUp(folder);
    pendingError();
    audioFile(folder);
    kitAndSuite();
    // The exit code lets a calling script see a failure without reading the output.
    if (g_failures) {
        std::printf("package host: %d of %d checks FAILED\n", g_failures, g_checks);
        return 1;
    }
    std::printf("package host: all %d checks passed\n", g_checks);
    return 0;
}
