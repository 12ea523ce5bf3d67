// The trim slider's and the preview slider's skins. Their sizes set the
// sliders' whole geometry: the 30-pixel plate with the trim channel in its
// upper half (band (15 - 7) / 2 = 4 rows down) and the thumb in its lower
// half; the preview's 28-pixel strip under a 12 x 16 playhead, with the two
// 9 x 9 mark cells the preview slider cuts out of MarkInOut.png.
#include "../SkinTable.h"

static const skintable::File kFiles[] = {
    {"dEDUUser\\Slider\\SliderPanel_L.png", 6, 30},
    {"dEDUUser\\Slider\\SliderPanel_T.png", 0, 30},
    {"dEDUUser\\Slider\\SliderPanel_R.png", 6, 30},
    {"dEDUUser\\Slider\\SliderPanel_Lx.png", 6, 30}, // same size as the caps they replace
    {"dEDUUser\\Slider\\SliderPanel_Rx.png", 6, 30},
    {"dEDUUser\\Slider\\Slider_N.png", 11, 13},
    {"dEDUUser\\Slider\\Slider_F.png", 11, 13},
    {"dEDUUser\\Slider\\Trim_L_N.png", 8, 15},
    {"dEDUUser\\Slider\\Trim_L_F.png", 8, 15},
    {"dEDUUser\\Slider\\Trim_R_N.png", 8, 15},
    {"dEDUUser\\Slider\\Trim_R_F.png", 8, 15},
    {"dEDUUser\\Slider\\SliderPanel_Mark_Red.png", 0, 7},
    {"dEDUUser\\Slider\\SliderPanel_Mark_Green.png", 0, 7},
    {"dEDUUser\\Slider\\MultiTrimCur.png", 3, 11},
    {"dEDUUser\\Slider\\MultiTrimCur-M.png", 3, 11},
    {"dEDUUser\\Slider\\Bookmark.png", 7, 9},
    {"dEDUUserEx\\PreviewWndBase\\Slider-L.png", 6, 28},
    {"dEDUUserEx\\PreviewWndBase\\Slider-C.png", 0, 28},
    {"dEDUUserEx\\PreviewWndBase\\Slider-R.png", 6, 28},
    {"dEDUUserEx\\PreviewWndBase\\JogBar.png", 12, 16},
    {"dEDUUserEx\\PreviewWndBase\\MarkInOut.png", 18, 9},
    {"dEDUUserEx\\PreviewWndBase\\SliderMark-F.png", 0, 4},
    {"dEDUUserEx\\PreviewWndBase\\SliderMark-N.png", 0, 4},
};
[[maybe_unused]] static const skintable::Family family("slider", kFiles);
