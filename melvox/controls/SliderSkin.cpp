#include "SliderSkin.h"
#include "DrawHelpers.h"
#include "IuImage.h"

namespace sliderskin {

IuImage* load(const char* file, const char* mask, int x, int y, int w, int h) {
    IuImage* image = ufnCreateImage();
    if (image) image->fnLoadFromFolder(ufnGetImageFolder(), file, mask, x, y, w, h);
    return image;
}

void reload(IuImage* image, const char* file) {
    if (image) image->fnLoadFromFolder(ufnGetImageFolder(), file, nullptr, 0, 0, 0, 0);
}

SIZE size(IuImage* image) {
    if (!image) return SIZE{0, 0};
    return image->fnGetSize();
}

void draw(IuImage* image, HDC dc, int x, int y) {
    if (image) image->fnDraw(dc, x, y, 0, 0);
}

void tile(IuImage* image, HDC dc, const RECT& rc) {
    if (image && rc.right > rc.left && rc.bottom > rc.top) image->fnTile(dc, &rc, 0, 0, 0, 0);
}

IuImage* fromBitmap(HBITMAP bmp) {
    IuImage* image = ufnCreateImage();
    if (image) image->fnAttachBitmap(bmp, nullptr);
    return image;
}

void release(IuImage*& image) {
    if (image) image->fnRelease();
    image = nullptr;
}

} // namespace sliderskin
