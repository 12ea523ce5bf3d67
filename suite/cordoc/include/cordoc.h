/// @file
/// cordoc.dll: the suite's document library. Opens the suite's project files
/// ("upx" user projects, "tpx" templates) and renders their preview.
///
/// Project file, version 1: ANSI text, at most 64 KiB, lines ending in LF
/// or CR LF. The first line is "KORVANE PROJECT 1" (the number is the
/// format's version; a later one is refused). Every further line is
/// key=value; unknown keys are skipped, blank lines and lines starting with
/// ';' too.
///   kind=upx | tpx           what the project is (optional, upx)
///   title=TEXT               up to 127 characters (optional)
///   canvas=WxH               the picture size, 16..4096 each, at most 16 Mpx (required)
///   background=RRGGBB        the canvas colour (optional, 000000)
///   picture=PATH             a picture of the project, relative to the project's folder or full;
///                            up to 64; the first is its cover
/// The preview: the canvas fitted into the requested size (the rest dark
/// gray), in its background colour, the cover picture fitted into it (decoded
/// by the system's codecs; a missing or unreadable one is left out) and the
/// title in a band along its foot.
#pragma once

/// @defgroup cordoc cordoc.dll
/// The suite's document library. Project files and their previews.
/// @{
#include <windows.h>
#include "corbase.h"

/// Marks an export of cordoc.dll: dllimport for its callers.
#ifdef CORDOC_BUILD
#define CORDOC_API __declspec(dllexport)
#else
#define CORDOC_API __declspec(dllimport)
#endif

#define CORDOC_FORMAT_VERSION 1 ///< the project file version this library reads (and earlier)
#define CORDOC_OPEN_HEADER 1  ///< to read the project's lines only: RenderPreviewImage refuses it
#define CORDOC_OPEN_PREVIEW 2 ///< to render its preview (the mode the file checks use)
/// The one preview style: 24-bit bottom-up BGR rows (a DIB's), letterboxed,
/// title band drawn.
#define CORDOC_PREVIEW_STANDARD 36406
#define CORDOC_MAX_PREVIEW_SIDE 4096 ///< pixels per side of a preview at most

/// One project file, opened and rendered. Used on one thread at a time.
class CORDOC_API ICorDoc {
public:
    /// No project open.
    ICorDoc();
    /// Closes the project.
    ~ICorDoc();
    ICorDoc(const ICorDoc&) = delete;
    ICorDoc& operator=(const ICorDoc&) = delete;

    /// Reads a project file; mode CORDOC_OPEN_HEADER or _PREVIEW. Non-zero
    /// on success; 0 for a file that is missing, damaged, of a later version
    /// or beyond the limits. An open project is closed first.
    int Open(LPCSTR path, int mode);
    /// Renders the open project into a new corbase buffer of width x height
    /// pixels, 24 bits, and writes its id to *buffer (the caller frees it with
    /// corBufFree). style: CORDOC_PREVIEW_STANDARD. Non-zero on success.
    int RenderPreviewImage(CORBUF* buffer, int width, int height, int style);
    /// Forgets the open project; harmless when none is open.
    void Close();

    /// The open project (0 or empty when none is open).
    int IsOpen() const;
    /// The format version of the file's first line.
    int GetVersion() const;
    /// "upx" or "tpx"; the text is the object's, valid while the project is open.
    LPCSTR GetKind() const;
    /// The title, possibly empty; the object's text.
    LPCSTR GetTitle() const;
    /// The canvas width in pixels.
    int GetCanvasWidth() const;
    /// The canvas height in pixels.
    int GetCanvasHeight() const;
    /// The canvas colour.
    COLORREF GetBackground() const;
    /// How many pictures the project names.
    int GetPictureCount() const;
    /// The picture's full path, null past the end.
    LPCSTR GetPicture(int index) const;

private:
    struct Project;
    Project* m_project;
};

/// @}
