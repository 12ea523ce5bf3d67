// The image button's default skin: four 24 x 24 state cells, cut in nine
// 8 x 8 parts under text buttons.
#include "../SkinTable.h"

static const skintable::File kFiles[] = {
    {"dEDUUser\\CuButtonEx\\Button.png", 24, 96},
};
[[maybe_unused]] static const skintable::Family family("button", kFiles);
