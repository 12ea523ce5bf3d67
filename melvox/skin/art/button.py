"""The image button's default skin: a 24 x 24 face per state, drawn in nine
parts under text buttons (OK, Cancel), so its thirds are 8 pixels and the
middle band is flat to tile without seams."""
import skinlib
from skinlib import Art

CELL = 24
THIRD = CELL // 3


def _cell(ctx, _column, state, w, h):
    skinlib.face(ctx, 0, 0, w, h, 3.5, state, flat_band=(THIRD, 2 * THIRD))


ART = [
    Art("dEDUUser\\CuButtonEx\\Button.png", CELL, 4 * CELL, skinlib.strip(CELL, CELL, _cell)),
]
