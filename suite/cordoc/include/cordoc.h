// cordoc.dll: the suite's document library. Opens the suite's project files
// ("upx" user projects, "tpx" templates) and renders their preview.
//
// Project file, version 1: ANSI text, at most 64 KiB, lines ending in LF
// or CR LF. The first line is "KORVANE PROJECT 1" (the number is the
// format's version; a later one is refused). Every further line is
// key=value; unknown keys are skipped, blank lines and lines starting with
// ';' too.
//   kind=upx | tpx           what the project is (optional, upx)
//   title=TEXT               up to 127 characters (optional)
//   canvas=WxH               the picture size, 16..4096 each, at most 16 Mpx (required)
//   background=RRGGBB        the canvas colour (optional, 000000)
//   picture=PATH             a picture of the project, relative to the project's folder or full;
//                            up to 64; the first is its cover
// The preview: the canvas fitted into the requested size (the rest dark
// gray), in its background colour, the cover picture fitted into it (decoded
// by the system's codecs; a missing or unreadable one is left out) and the
// title in a band along its foot.
#pragma once
#include <windows.h>
#include "corbase.h"

#ifdef CORDOC_BUILD
#define CORDOC_API __declspec(dllexport)
#else
#define CORDOC_API __declspec(dllimport)
#endif

#define CORDOC_FORMAT_VERSION 1
#define CORDOC_OPEN_HEADER 1  // to read the project's lines only: RenderPreviewImage refuses it
#define CORDOC_OPEN_PREVIEW 2 // to render its preview (the mode the file checks use)
// The one preview style: 24-bit bottom-up BGR rows (a DIB's), letterboxed,
// title band drawn.
#define CORDOC_PREVIEW_STANDARD 36406
#define CORDOC_MAX_PREVIEW_SIDE 4096

class CORDOC_API ICorDoc {
public:
    ICorDoc();
    ~ICorDoc();
    ICorDoc(const ICorDoc&) = delete;
    ICorDoc& operator=(const ICorDoc&) = delete;

    // Reads a project file; mode CORDOC_OPEN_HEADER or _PREVIEW. Non-zero
    // on success; 0 for a file that is missing, damaged, of a later version
    // or beyond the limits. An open project is closed first.
    int Open(LPCSTR path, int mode);
    // Renders the open project into a new corbase buffer of width x height
    // pixels, 24 bits, and writes its id to *buffer (the caller frees it with
    // corBufFree). style: CORDOC_PREVIEW_STANDARD. Non-zero on success.
    int RenderPreviewImage(CORBUF* buffer, int width, int height, int style);
    void Close();

    // The open project (0 or empty when none is open).
    int IsOpen() const;
    int GetVersion() const;
    LPCSTR GetKind() const;
    LPCSTR GetTitle() const;
    int GetCanvasWidth() const;
    int GetCanvasHeight() const;
    COLORREF GetBackground() const;
    int GetPictureCount() const;
    // The picture's full path, null past the end.
    LPCSTR GetPicture(int index) const;

private:
    struct Project;
    Project* m_project;
};
