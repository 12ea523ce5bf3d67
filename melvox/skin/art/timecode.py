"""Skin art of the time-code control: a dark LCD panel with seven-segment
digits, and the spin arrows. The control copies every glyph with a plain
block copy into its cell, so each glyph carries the panel's flat colour
behind it and the panels carry unlit "ghost" segments wherever a digit can
be blanked (the blinking field, a lone hour digit): a blank digit looks
like an unlit one.

Positions are fixed by the renderer's tables: digit strip glyph n at
(9n + 1, 1) 8 x 13 and frame digits at (8n + 1, 15) 7 x 13; the drop-frame
separator ";" at (82, 15) 5 x 13, copied over the panel's colon before the
frames while 29.97 drop-frame counting is on; arrows in the frame images at
x 105 (13 x 9) or 85 (7 x 5), rows normal, pressed, disabled, hot;
backgrounds at (0, 0) and the alternate one below.
"""
import skinlib
from skinlib import Art

# What surrounds the panel: the dialog face (primary background) or white
# (the alternate one, for controls on a white panel).
DIALOG_FACE = skinlib.rgb("#F5F5F5")
SURROUNDS = (DIALOG_FACE, skinlib.PALETTE["white"])

# Segments a..g: top, upper right, lower right, bottom, lower left, upper
# left, middle.
SEGMENTS = {
    0: "abcdef", 1: "bc", 2: "abdeg", 3: "abcdg", 4: "bcfg",
    5: "acdfg", 6: "acdefg", 7: "abc", 8: "abcdefg", 9: "abcdfg",
}


def _segment_rects(x, y, w, h):
    """Pixel rectangles of the seven segments of a digit in the cell (x, y,
    w, h): strokes two pixels thick on the pixel grid, so the digits stay
    crisp at their small size. The box is the cell less one pixel at the
    left and the top; a frame digit (7 wide) is one pixel narrower."""
    left, right = x + 1, x + w - 2          # first and last column of the box
    top, bottom = y + 1, y + 12             # twelve rows: 2 + 3 + 2 + 3 + 2
    mid = top + 5
    bw = right - left + 1
    return {
        "a": (left, top, bw, 2),
        "g": (left, mid, bw, 2),
        "d": (left, bottom - 1, bw, 2),
        "f": (left, top, 2, mid - top + 2),
        "b": (right - 1, top, 2, mid - top + 2),
        "e": (left, mid, 2, bottom - mid + 1),
        "c": (right - 1, mid, 2, bottom - mid + 1),
    }


def _segment_paths(ctx, x, y, w, h, names):
    rects = _segment_rects(x, y, w, h)
    for n in names:
        ctx.rectangle(*rects[n])


def _ghost(ctx, x, y, w, h):
    # unlit segments, faint enough not to compete with the lit ones
    _segment_paths(ctx, x, y, w, h, "abcdefg")
    skinlib.set_colour(ctx, "lcd_digit_dim", 0.55)
    ctx.fill()


def _digit(ctx, x, y, w, h, d):
    _ghost(ctx, x, y, w, h)
    _segment_paths(ctx, x, y, w, h, SEGMENTS[d])
    skinlib.set_colour(ctx, "lcd_digit")
    ctx.fill()


# The colon's two dots sit at column 1 and rows 4 and 9 of the gap before
# the frames, in both sizes; the drop-frame separator keeps them there and
# gives the lower one a tail.
DROP_FRAME_GLYPH = (82, 15, 5, 13)


def _drop_frame_separator(ctx, x, y):
    skinlib.set_colour(ctx, "lcd_digit")
    for rx, ry, rw, rh in ((1, 4, 2, 2), (1, 9, 2, 2), (1, 11, 1, 1), (0, 12, 1, 1)):
        ctx.rectangle(x + rx, y + ry, rw, rh)
    ctx.fill()


def draw_digits(ctx, w, h):
    skinlib.set_colour(ctx, "lcd")
    ctx.paint()
    for d in range(10):
        _digit(ctx, 9 * d + 1, 1, 8, 13, d)
        _digit(ctx, 8 * d + 1, 15, 7, 13, d)
    _drop_frame_separator(ctx, DROP_FRAME_GLYPH[0], DROP_FRAME_GLYPH[1])


# Cells of the digits as the control places them (its draw origin added).
NORMAL_CELLS = [(x + 3, 4, 7 if i >= 6 else 8, 13)
                for i, x in enumerate((0, 8, 24, 32, 48, 56, 69, 76))]
SMALL_CELLS = [(x, 1, 7 if i >= 6 else 8, 13)
               for i, x in enumerate((0, 8, 20, 28, 40, 48, 60, 67))]


def _colons(ctx, cells, y0, h):
    """Colons in the gaps between the fields."""
    skinlib.set_colour(ctx, "lcd_digit")
    for left, right in ((cells[1], cells[2]), (cells[3], cells[4]), (cells[5], cells[6])):
        gap_left = left[0] + left[2] - 1
        cx = gap_left + (right[0] + 1 - gap_left - 2) // 2
        for dy in (4, 9):
            ctx.rectangle(cx, y0 + left[1] + dy, 2, 2)
    ctx.fill()


def _panel(ctx, y, w, h, cells, surround, rounded, radius):
    skinlib.set_colour(ctx, surround)
    ctx.rectangle(0, y, w, h)
    ctx.fill()
    if rounded:
        skinlib.rounded_rect(ctx, 0.5, y + 0.5, w - 1, h - 1, radius)
        skinlib.set_colour(ctx, "lcd")
        ctx.fill_preserve()
        skinlib.set_colour(ctx, "lcd_edge")
        ctx.set_line_width(1)
        ctx.stroke()
        # a faint lit edge along the bottom: the glass of the display
        ctx.move_to(radius, y + h - 1.5)
        ctx.line_to(w - radius, y + h - 1.5)
        skinlib.set_colour(ctx, "lcd_digit_dim")
        ctx.stroke()
    else:
        # The small variant's digits reach the panel's left edge: no border
        # there, only the corners rounded off by one pixel.
        skinlib.set_colour(ctx, "lcd")
        ctx.rectangle(0, y, w, h)
        ctx.fill()
        skinlib.set_colour(ctx, surround)
        for cx, cy in ((0, y), (w - 1, y), (0, y + h - 1), (w - 1, y + h - 1)):
            ctx.rectangle(cx, cy, 1, 1)
        ctx.fill()
    for (x, cy, cw, ch) in cells:
        _ghost(ctx, x, y + cy, cw, ch)
    _colons(ctx, cells, y, 13)


def _triangle(ctx, x, y, w, h, up):
    if up:
        ctx.move_to(x, y + h)
        ctx.line_to(x + w / 2.0, y)
        ctx.line_to(x + w, y + h)
    else:
        ctx.move_to(x, y)
        ctx.line_to(x + w / 2.0, y + h)
        ctx.line_to(x + w, y)
    ctx.close_path()


ARROW_ROWS = ("normal", "pressed", "disabled", "hover")


def _normal_arrows(ctx, surround):
    """13 x 9 spin buttons at x 105 (up) and 118 (down)."""
    for row, state in enumerate(ARROW_ROWS):
        for col, up in ((0, True), (1, False)):
            x, y = 105 + 13 * col, 9 * row
            skinlib.set_colour(ctx, surround)
            ctx.rectangle(x, y, 13, 9)
            ctx.fill()
            skinlib.face(ctx, x, y, 13, 9, 2, state)
            _triangle(ctx, x + 4, y + 3, 5, 3, up)
            skinlib.set_colour(ctx, skinlib.glyph_colour(state))
            ctx.fill()


# Small arrows sit on the panel itself: lit triangles like the digits.
SMALL_ARROW_LOOK = {
    "normal": ("lcd", "lcd_digit", 0.75),
    "pressed": ("accent_dark", "white", 1.0),
    "disabled": ("lcd", "lcd_digit_dim", 1.0),
    "hover": ("lcd", "lcd_digit", 1.0),
}


def _small_arrows(ctx, blank_disabled):
    for row, state in enumerate(ARROW_ROWS):
        back, ink, alpha = SMALL_ARROW_LOOK[state]
        for col, up in ((0, True), (1, False)):
            x, y = 85 + 7 * col, 5 * row
            skinlib.set_colour(ctx, back)
            ctx.rectangle(x, y, 7, 5)
            ctx.fill()
            if state == "disabled" and blank_disabled:
                continue
            _triangle(ctx, x + 0.5, y + 0.5, 6, 4, up)
            skinlib.set_colour(ctx, ink, alpha)
            ctx.fill()
            if state == "hover":
                # a lit halo shows the arrow under the pointer
                _triangle(ctx, x + 0.5, y + 0.5, 6, 4, up)
                skinlib.set_colour(ctx, "white", 0.35)
                ctx.fill()


def frame(width, height, alt_y, small, editable):
    def draw(ctx, w, h):
        skinlib.set_colour(ctx, DIALOG_FACE)
        ctx.paint()
        for y, surround in zip((0, alt_y), SURROUNDS):
            if small:
                _panel(ctx, y, width, height, SMALL_CELLS, surround, False, 0)
            else:
                # the panel ends before the spin buttons
                _panel(ctx, y, 89 if editable else width, height, NORMAL_CELLS, surround, True, 3)
                if editable or width > 89:
                    skinlib.set_colour(ctx, surround)
                    ctx.rectangle(89, y, width - 89, height)
                    ctx.fill()
        if small:
            # The plain variant's disabled arrows fall inside its window: blank.
            _small_arrows(ctx, blank_disabled=not editable)
        else:
            _normal_arrows(ctx, SURROUNDS[0])
    return draw


ART = [
    Art("dEDUUser\\TimecodeCtrl\\Digits.png", 91, 29, draw_digits, alpha=False),
    Art("dEDUUser\\TimecodeCtrl\\TimeTag0.png", 131, 57, frame(105, 21, 36, False, True), alpha=False),
    Art("dEDUUser\\TimecodeCtrl\\TimeTag1.png", 131, 42, frame(90, 21, 21, False, False), alpha=False),
    Art("dEDUUser\\TimecodeCtrl\\TimeTag2.png", 99, 36, frame(85, 16, 20, True, True), alpha=False),
    Art("dEDUUser\\TimecodeCtrl\\TimeTag3.png", 99, 32, frame(78, 16, 16, True, False), alpha=False),
]
