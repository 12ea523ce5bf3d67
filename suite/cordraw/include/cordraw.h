/// @file
/// cordraw.dll: the suite's drawing tools. A tool hands out named bitmaps and
/// draws them off screen: begin on a device context over a rectangle, draw
/// bitmaps into the drawing context, end (which copies the result out).
///
/// Where the named bitmaps come from: a bitmap of type T and name N is the
/// resource named N of the resource type T in the module "<T>RC.dll" of the
/// calling process (type "MELVOX": MelvoxRC.dll), holding a PNG file. The
/// tool only looks into a module that is already loaded; it never loads one.
/// 32-bit PNGs keep their alpha channel and are blended over what is below.
#pragma once

/// @defgroup cordraw cordraw.dll
/// The suite's drawing tools. Named bitmaps from resource modules, drawn off screen.
/// @{
#include <windows.h>

/// Marks an export of cordraw.dll: dllimport for its callers.
#ifdef CORDRAW_BUILD
#define CORDRAW_API __declspec(dllexport)
#else
#define CORDRAW_API __declspec(dllimport)
#endif

class CString;

/// A named bitmap. Owned by the tool that handed it out and valid until
/// cordraw.dll is unloaded; only ever used on user-interface threads.
class ICorBitmap {
public:
    /// Where the next Draw puts it; the bitmap is stretched to fill it.
    virtual void SetRect(const RECT& rcDest) = 0;
    /// The rectangle the last SetRect() gave.
    virtual const RECT& GetRect() const = 0;
    /// Width and height in pixels.
    virtual SIZE GetSize() const = 0;

protected:
    ~ICorBitmap() = default;
};

/// One drawing in progress: an off-screen copy of the rectangle it covers.
struct CORDRAWCTX;

/// A drawing tool of cordraw.dll; owned by the library, valid until it is
/// unloaded, used on user-interface threads only.
class ICorDrawingTool {
public:
    /// The bitmap of that type and name; null when there is no such resource
    /// or it is not a picture the tool can read. Bitmaps are read once.
    virtual ICorBitmap* GetBitmap(const CString& strType, const CString& strName) = 0;
    /// Starts a drawing over `rc` (coordinates of `hdc`), beginning with what
    /// the device context shows there. Null for a null DC or an empty rectangle.
    virtual CORDRAWCTX* BeginDraw(HDC hdc, const RECT& rc) = 0;
    /// Blends the bitmap into its rectangle (coordinates of the DC given to
    /// BeginDraw); FALSE when either is null.
    virtual BOOL Draw(CORDRAWCTX* pCtx, ICorBitmap* pBitmap) = 0;
    /// Ends the drawing and frees it; with bCopy non-zero the result is first
    /// copied to the device context in one block.
    virtual BOOL EndDraw(CORDRAWCTX* pCtx, BOOL bCopy) = 0;

protected:
    ~ICorDrawingTool() = default;
};

#ifdef __cplusplus
extern "C" {
#endif
/// The tool of that name: "default" is the only one. Null for any other name.
CORDRAW_API ICorDrawingTool* __cdecl corGetDrawingTool(LPCSTR lpszName);
#ifdef __cplusplus
}
#endif

/// @}
