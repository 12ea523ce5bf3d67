// The "default" drawing tool: named bitmaps from the resource modules of the
// process, read once and kept; drawings in a memory DC.
#pragma once
#include "SkinBitmap.h"
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace cordraw {

class DrawingTool final : public ICorDrawingTool {
public:
    ICorBitmap* GetBitmap(const CString& strType, const CString& strName) override;
    CORDRAWCTX* BeginDraw(HDC hdc, const RECT& rc) override;
    BOOL Draw(CORDRAWCTX* pCtx, ICorBitmap* pBitmap) override;
    BOOL EndDraw(CORDRAWCTX* pCtx, BOOL bCopy) override;

private:
    std::mutex m_lock;
    // Upper-cased "TYPE\nNAME"; a null entry remembers a bitmap that is missing.
    std::map<std::string, std::unique_ptr<SkinBitmap>> m_bitmaps;
};

} // namespace cordraw
