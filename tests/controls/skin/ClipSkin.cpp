// The clip dialog's icon strips: 32 x 32 cells, four states stacked, one
// column per icon (seven transport icons, two fades), each with its mask.
#include "../SkinTable.h"

static const skintable::File kFiles[] = {
    {"DAZ\\MELVOX\\CutCFBt.png", 7 * 32, 4 * 32},
    {"DAZ\\MELVOX\\CutCFBt-M.png", 7 * 32, 4 * 32},
    {"DAZ\\MELVOX\\FadOutBT.png", 2 * 32, 4 * 32},
    {"DAZ\\MELVOX\\FadOutBT-M.png", 2 * 32, 4 * 32},
};
[[maybe_unused]] static const skintable::Family family("clip", kFiles);
