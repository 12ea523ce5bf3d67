"""Skin art of the time-code control: a dark LCD panel with seven-segment
digits, and the spin arrows. The control copies every glyph with a plain
block copy into its cell, so each glyph carries the panel's flat colour
behind it and the panels carry unlit "ghost" segments wherever a digit can
be blanked (the blinking field, a lone hour digit): a blank digit looks
like an unlit one.

Positions are fixed by the renderer's tables: digit strip glyph n at
(9n + 1, 1) 8 x 13 and frame digits at (8n + 1, 15) 7 x 13; arrows in the
frame images at x 105 (13 x 9) or 85 (7 x 5), rows normal, pressed,
disabled, hot; backgrounds at (0, 0) and the alternate one below.
"""
import skinlib
from skinlib import Art

# What surrounds the panel: the dialog face (primary background) or white
# (the alternate one, for controls on a white panel).
DIALOG_FACE = skinlib.rgb("#F0F0F0")
SURROUNDS = (DIALOG_FACE, skinlib.PALETTE["white"])

# Segments a..g: top, upper right, lower right, bottom, lower left, upper
# left, middle.
SEGMENTS = {
    0: "abcdef", 1: "bc", 2: "abdeg", 3: "abcdg", 4: "bcfg",
    5: "acdfg", 6: "acdefg", 7: "abc", 8: "abcdefg", 9: "abcdfg",
}
THICK = 1.7


def _hseg(ctx, x0, x1, y):
    t = THICK / 2
    ctx.move_to(x0, y)
    ctx.line_to(x0 + t, y - t)
    ctx.line_to(x1 - t, y - t)
    ctx.line_to(x1, y)
    ctx.line_to(x1 - t, y + t)
    ctx.line_to(x0 + t, y + t)
    ctx.close_path()


def _vseg(ctx, x, y0, y1):
    t = THICK / 2
    ctx.move_to(x, y0)
    ctx.line_to(x + t, y0 + t)
    ctx.line_to(x + t, y1 - t)
    ctx.line_to(x, y1)
    ctx.line_to(x - t, y1 - t)
    ctx.line_to(x - t, y0 + t)
    ctx.close_path()


def _segment_paths(ctx, x, y, w, h, names):
    """Seven-segment digit in the cell (x, y, w, h), segments `names`."""
    left, right = x + 1 + THICK / 2, x + w - 1 - THICK / 2
    top, bottom = y + 1 + THICK / 2, y + h - 1 - THICK / 2
    mid = (top + bottom) / 2
    gap = 0.45
    for n in names:
        if n == "a":
            _hseg(ctx, left + gap, right - gap, top)
        elif n == "g":
            _hseg(ctx, left + gap, right - gap, mid)
        elif n == "d":
            _hseg(ctx, left + gap, right - gap, bottom)
        elif n == "b":
            _vseg(ctx, right, top + gap, mid - gap)
        elif n == "c":
            _vseg(ctx, right, mid + gap, bottom - gap)
        elif n == "e":
            _vseg(ctx, left, mid + gap, bottom - gap)
        elif n == "f":
            _vseg(ctx, left, top + gap, mid - gap)


def _ghost(ctx, x, y, w, h):
    _segment_paths(ctx, x, y, w, h, "abcdefg")
    skinlib.set_colour(ctx, "lcd_digit_dim")
    ctx.fill()


def _digit(ctx, x, y, w, h, d):
    _ghost(ctx, x, y, w, h)
    _segment_paths(ctx, x, y, w, h, SEGMENTS[d])
    skinlib.set_colour(ctx, "lcd_digit")
    ctx.fill()


def draw_digits(ctx, w, h):
    skinlib.set_colour(ctx, "lcd")
    ctx.paint()
    for d in range(10):
        _digit(ctx, 9 * d + 1, 1, 8, 13, d)
        _digit(ctx, 8 * d + 1, 15, 7, 13, d)


# Cells of the digits as the control places them (its draw origin added).
NORMAL_CELLS = [(x + 3, 4, 7 if i >= 6 else 8, 13)
                for i, x in enumerate((0, 8, 24, 32, 48, 56, 69, 76))]
SMALL_CELLS = [(x, 1, 7 if i >= 6 else 8, 13)
               for i, x in enumerate((0, 8, 20, 28, 40, 48, 60, 67))]


def _colons(ctx, cells, y0, h):
    """Colons in the gaps between the fields."""
    skinlib.set_colour(ctx, "lcd_digit")
    for left, right in ((cells[1], cells[2]), (cells[3], cells[4]), (cells[5], cells[6])):
        cx = (left[0] + left[2] + right[0]) / 2.0
        for fy in (0.33, 0.70):
            cy = y0 + left[1] + h * fy
            ctx.rectangle(cx - 0.9, cy - 0.9, 1.8, 1.8)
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
