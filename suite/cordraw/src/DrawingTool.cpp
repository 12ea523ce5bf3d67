#include "DrawingTool.h"
#include "PngReader.h"
#include "CString.h"
#include <cctype>

struct CORDRAWCTX {
    HDC hdcTarget;
    RECT rc; // in the target's coordinates
    afx::unique_hdc memory;
    afx::unique_hbitmap bitmap;
    HGDIOBJ previous;
};

namespace cordraw {
namespace {
// Resource names are case-insensitive; so are the tool's keys.
std::string fnUpper(const char* text) {
    std::string s(text ? text : "");
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool fnIsPlainName(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// The picture held as resource `name` of type `type` in "<type>RC.dll",
// looked for among the modules already loaded.
std::unique_ptr<SkinBitmap> fnLoad(const std::string& type, const std::string& name) {
    // The type becomes part of a module name: only plain names, so no path
    // or other module can be reached through it.
    if (!fnIsPlainName(type) || !fnIsPlainName(name)) return nullptr;
    HMODULE module = ::GetModuleHandleA((type + "RC.dll").c_str());
    if (!module) return nullptr;
    HRSRC found = ::FindResourceA(module, name.c_str(), type.c_str());
    if (!found) return nullptr;
    DWORD cb = ::SizeofResource(module, found);
    HGLOBAL loaded = ::LoadResource(module, found);
    const void* data = loaded ? ::LockResource(loaded) : nullptr;
    SIZE size;
    afx::unique_hbitmap bitmap = fnReadPng(data, cb, &size);
    if (!bitmap) return nullptr;
    return std::make_unique<SkinBitmap>(std::move(bitmap), size);
}
} // namespace

ICorBitmap* DrawingTool::GetBitmap(const CString& strType, const CString& strName) {
    const std::string type = fnUpper(strType), name = fnUpper(strName);
    std::lock_guard<std::mutex> guard(m_lock);
    auto key = type + '\n' + name;
    auto it = m_bitmaps.find(key);
    if (it == m_bitmaps.end()) it = m_bitmaps.emplace(key, fnLoad(type, name)).first;
    return it->second.get();
}

CORDRAWCTX* DrawingTool::BeginDraw(HDC hdc, const RECT& rc) {
    const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    if (!hdc || cx <= 0 || cy <= 0) return nullptr;
    auto ctx = std::make_unique<CORDRAWCTX>();
    ctx->hdcTarget = hdc;
    ctx->rc = rc;
    ctx->memory.reset(::CreateCompatibleDC(hdc));
    ctx->bitmap.reset(::CreateCompatibleBitmap(hdc, cx, cy));
    if (!ctx->memory || !ctx->bitmap) return nullptr;
    ctx->previous = ::SelectObject(ctx->memory.get(), ctx->bitmap.get());
    // Callers draw in the target's coordinates.
    ::SetViewportOrgEx(ctx->memory.get(), -rc.left, -rc.top, nullptr);
    ::BitBlt(ctx->memory.get(), rc.left, rc.top, cx, cy, hdc, rc.left, rc.top, SRCCOPY);
    return ctx.release();
}

BOOL DrawingTool::Draw(CORDRAWCTX* pCtx, ICorBitmap* pBitmap) {
    if (!pCtx || !pBitmap) return FALSE;
    // Every ICorBitmap there is comes from a DrawingTool.
    return static_cast<SkinBitmap*>(pBitmap)->fnDraw(pCtx->memory.get());
}

BOOL DrawingTool::EndDraw(CORDRAWCTX* pCtx, BOOL bCopy) {
    if (!pCtx) return FALSE;
    std::unique_ptr<CORDRAWCTX> ctx(pCtx);
    BOOL ok = TRUE;
    const RECT& rc = ctx->rc;
    if (bCopy)
        ok = ::BitBlt(ctx->hdcTarget, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                      ctx->memory.get(), rc.left, rc.top, SRCCOPY);
    ::SelectObject(ctx->memory.get(), ctx->previous);
    return ok;
}

} // namespace cordraw
