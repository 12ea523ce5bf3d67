"""The audio clip dialog's icon buttons: 32 x 32 state cells, four stacked per
icon (normal, pressed or on, disabled, hover), each icon one 32-pixel column.
Both strips carry a mask beside them that gives the rounded faces their
transparency."""
import skinlib
from skinlib import Art

CELL = 32


def _poly(ctx, *points):
    ctx.move_to(*points[0])
    for p in points[1:]:
        ctx.line_to(*p)
    ctx.close_path()
    ctx.fill()


def _rect(ctx, x, y, w, h):
    ctx.rectangle(x, y, w, h)
    ctx.fill()


def play(ctx):
    _poly(ctx, (12, 9), (12, 23), (23.5, 16))


def pause(ctx):
    _rect(ctx, 11, 9, 4, 14)
    _rect(ctx, 18, 9, 4, 14)


def _open_bracket(ctx, x):
    _rect(ctx, x, 8, 2, 16)
    _rect(ctx, x, 8, 5, 2)
    _rect(ctx, x, 22, 5, 2)


def _close_bracket(ctx, x):
    _rect(ctx, x, 8, 2, 16)
    _rect(ctx, x - 3, 8, 5, 2)
    _rect(ctx, x - 3, 22, 5, 2)


def mark_in(ctx):
    _open_bracket(ctx, 9)
    _poly(ctx, (15, 11), (15, 21), (22, 16))


def mark_out(ctx):
    _poly(ctx, (10, 11), (10, 21), (17, 16))
    _close_bracket(ctx, 21)


def previous_mark(ctx):
    _rect(ctx, 9, 9, 2.5, 14)
    _poly(ctx, (22.5, 9), (22.5, 23), (12, 16))


def next_mark(ctx):
    _poly(ctx, (9.5, 9), (9.5, 23), (20, 16))
    _rect(ctx, 20.5, 9, 2.5, 14)


def back_to_in(ctx):
    _open_bracket(ctx, 8)
    _poly(ctx, (13, 16), (18.5, 10.5), (18.5, 21.5))
    _rect(ctx, 18, 15, 7, 2)


def fade_in(ctx):
    _poly(ctx, (8, 23), (24, 23), (24, 9))


def fade_out(ctx):
    _poly(ctx, (8, 9), (8, 23), (24, 23))


def _button_cell(glyph, on_when_pressed):
    def draw_cell(ctx, column, state, w, h):
        look = "on" if (state == "pressed" and on_when_pressed) else state
        skinlib.face(ctx, 1, 1, w - 2, h - 2, 5, look)
        skinlib.set_colour(ctx, skinlib.glyph_colour(look))
        glyph[column](ctx)
    return draw_cell


# Play/Pause (play look, pause look), Mark In, Mark Out, Previous Mark,
# Next Mark, Back to In: the clip dialog picks them by x = 32 * column.
TRANSPORT = [play, pause, mark_in, mark_out, previous_mark, next_mark, back_to_in]
# Fade Out at x 0, Fade In at x 32; they are switches, so the pressed cell
# is the "on" look.
FADES = [fade_out, fade_in]

ART = [
    Art("DAZ\\MELVOX\\CutCFBt.png", CELL * len(TRANSPORT), 4 * CELL,
        skinlib.strip(CELL, CELL, _button_cell(TRANSPORT, False), columns=len(TRANSPORT)),
        alpha=False, mask="DAZ\\MELVOX\\CutCFBt-M.png"),
    Art("DAZ\\MELVOX\\FadOutBT.png", CELL * len(FADES), 4 * CELL,
        skinlib.strip(CELL, CELL, _button_cell(FADES, True), columns=len(FADES)),
        alpha=False, mask="DAZ\\MELVOX\\FadOutBT-M.png"),
]
