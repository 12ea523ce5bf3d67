// The time-code control's skin: the digit strip (two rows of ten glyphs) and
// one frame image per variant, background above its alternate and the spin
// arrows in four looks beside them.
#include "../SkinTable.h"

static const skintable::File kFiles[] = {
    {"dEDUUser\\TimecodeCtrl\\Digits.png", 91, 29},    {"dEDUUser\\TimecodeCtrl\\TimeTag0.png", 131, 57},
    {"dEDUUser\\TimecodeCtrl\\TimeTag1.png", 131, 42}, {"dEDUUser\\TimecodeCtrl\\TimeTag2.png", 99, 36},
    {"dEDUUser\\TimecodeCtrl\\TimeTag3.png", 99, 32},
};
[[maybe_unused]] static const skintable::Family family("timecode", kFiles);
