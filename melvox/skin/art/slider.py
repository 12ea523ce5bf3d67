"""Skin art of the trim sliders.

The trim slider (dEDUUser\\Slider) is a 30-pixel plate: its upper half holds
the trim channel, in which the green selection band and the multi-trim
segments lie between two bracket handles; its lower half holds the position
groove and the thumb, whose tip points up at the channel. The plate is
opaque and drawn with block copies.

The preview slider (dEDUUserEx\\PreviewWndBase) is a 28-pixel strip over the
dialog's own background: a blue playhead on top, a slim groove below it with
the selection band in it and two small in/out marks flanking the band. Its
panel is blended once into the cached background, so it may carry alpha.

The controls take every coordinate from these sizes; the rows below say
which numbers the layout depends on.
"""
import math

import skinlib
from skinlib import Art

S = "dEDUUser\\Slider\\"
P = "dEDUUserEx\\PreviewWndBase\\"

# Trim slider: plate height, channel rows (the band fills (15 - 7) / 2 = 4 to 11,
# inside the channel 3 to 12), the position groove around row 22.
PLATE_H = 30
CAP_W = 6
MIDDLE_W = 96
CHANNEL = (3, 13)
BAND_H = 7
GROOVE_Y = 21
THUMB = (11, 13)
HANDLE = (8, 15)
CURSOR = (3, 11)
BOOKMARK = (7, 9)

# Preview slider: the strip is drawn from row 7 (thumb height / 2 - 1); its
# groove holds the 4-pixel band at rows 19 to 22 of the control.
PV_H = 28
PV_CAP_W = 6
PV_MIDDLE_W = 16
PV_BAND_H = 4
PV_GROOVE = (11, 17)  # rows of the strip image (control rows 18 to 23)
JOG = (12, 16)
MARK = 9


def _fill_and_outline(ctx, edge):
    # Fills the current path with the source set and draws its 1-pixel edge over it.
    ctx.fill_preserve()
    skinlib.set_colour(ctx, edge)
    ctx.set_line_width(1)
    ctx.stroke()

def _plate(ctx, w, h, left, right, multi=False):
    """One piece of the trim slider's plate; left/right: whether the piece
    carries the plate's rounded end."""
    x0 = 0.5 if left else -4
    x1 = w - 0.5 if right else w + 4
    skinlib.set_colour(ctx, "face_mid")
    ctx.paint()
    skinlib.rounded_rect(ctx, x0, 0.5, x1 - x0, h - 1, 4)
    ctx.set_source(skinlib.vertical_gradient(0, h, [(0, "face_top"), (0.55, "face_mid"), (1, "face_bottom")]))
    _fill_and_outline(ctx, "border")
    # The trim channel: a recessed well for the band and the segments.
    cx0 = 2.5 if left else -4
    cx1 = w - 2.5 if right else w + 4
    top, bottom = CHANNEL
    skinlib.rounded_rect(ctx, cx0, top + 0.5, cx1 - cx0, bottom - top - 1, 2)
    skinlib.set_colour(ctx, "accent_light" if multi else "track")
    ctx.fill_preserve()
    skinlib.set_colour(ctx, "track_dark")
    ctx.stroke()
    # The position groove, with a highlight under it.
    gx0 = 3 if left else 0
    gx1 = w - 3 if right else w
    skinlib.set_colour(ctx, "track_dark")
    ctx.rectangle(gx0, GROOVE_Y, gx1 - gx0, 1)
    ctx.fill()
    skinlib.set_colour(ctx, "track")
    ctx.rectangle(gx0, GROOVE_Y + 1, gx1 - gx0, 1)
    ctx.fill()
    skinlib.set_colour(ctx, "white")
    ctx.rectangle(gx0, GROOVE_Y + 2, gx1 - gx0, 1)
    ctx.fill()
    if multi and (left or right):
        # Multi-trim: three small ticks in the cap's end of the channel.
        skinlib.set_colour(ctx, "accent")
        for i in range(2):
            x = (3 + i * 2) if left else (w - 4 - i * 2)
            ctx.rectangle(x, top + 2, 1, bottom - top - 4)
            ctx.fill()


def _band(colour, light):
    def draw(ctx, w, h):
        ctx.rectangle(0, 0, w, h)
        ctx.set_source(skinlib.vertical_gradient(0, h, [(0, light), (0.45, colour), (1, colour)]))
        ctx.fill()
    return draw


def _thumb(pressed):
    def draw(ctx, w, h):
        # A knob with a tip pointing up at the trim channel.
        c = w / 2
        ctx.move_to(c, 0.5)
        ctx.line_to(w - 0.5, 4.5)
        ctx.line_to(w - 0.5, h - 2)
        ctx.arc(w - 2.5, h - 2.5, 2, 0, math.pi / 2)
        ctx.line_to(2.5, h - 0.5)
        ctx.arc(2.5, h - 2.5, 2, math.pi / 2, math.pi)
        ctx.line_to(0.5, 4.5)
        ctx.close_path()
        if pressed:
            stops = [(0, "pressed_top"), (1, "pressed_bottom")]
            border = "pressed_border"
        else:
            stops = [(0, "face_top"), (0.5, "face_mid"), (1, "face_bottom")]
            border = "ink_soft"
        ctx.set_source(skinlib.vertical_gradient(0, h, stops))
        _fill_and_outline(ctx, border)
        # grip lines
        skinlib.set_colour(ctx, "accent" if pressed else "track_dark")
        for y in (6, 8, 10):
            ctx.rectangle(3, y, w - 6, 1)
            ctx.fill()
    return draw


def _handle(right_side, pressed):
    """A bracket, "[" before the selection and "]" after it: the bar on the
    outer side, the serifs reaching to the band's end, so the in-handle's
    right edge is where the band begins (the out-handle mirrored)."""
    def draw(ctx, w, h):
        if right_side:
            ctx.translate(w, 0)
            ctx.scale(-1, 1)
        fill = "accent" if pressed else "green"
        edge = "accent_dark" if pressed else "ink"
        ctx.move_to(0.5, 0.5)
        ctx.line_to(w - 0.5, 0.5)
        ctx.line_to(w - 0.5, 3.5)
        ctx.line_to(3.5, 3.5)
        ctx.line_to(3.5, h - 3.5)
        ctx.line_to(w - 0.5, h - 3.5)
        ctx.line_to(w - 0.5, h - 0.5)
        ctx.line_to(0.5, h - 0.5)
        ctx.close_path()
        skinlib.set_colour(ctx, fill)
        _fill_and_outline(ctx, edge)
        skinlib.set_colour(ctx, "white", 0.55)
        ctx.rectangle(1, 1, 1, h - 2)
        ctx.fill()
    return draw


def _cursor(ctx, w, h):
    # The multi-trim cursor: a solid bar whose right column is the value's pixel.
    skinlib.set_colour(ctx, "accent_dark")
    ctx.rectangle(0, 0, w, h)
    ctx.fill()
    skinlib.set_colour(ctx, "accent")
    ctx.rectangle(1, 1, w - 2, h - 2)
    ctx.fill()


def _bookmark(ctx, w, h):
    # A pennant on a pole; the pole (right column) stands on the value.
    skinlib.set_colour(ctx, "accent_dark")
    ctx.rectangle(w - 1, 0, 1, h)
    ctx.fill()
    ctx.move_to(w - 1, 0.5)
    ctx.line_to(0.5, 3)
    ctx.line_to(w - 1, 5.5)
    ctx.close_path()
    skinlib.set_colour(ctx, "accent")
    _fill_and_outline(ctx, "accent_dark")


def _strip(left, right):
    """A piece of the preview strip: the groove only, over transparency."""
    def draw(ctx, w, h):
        x0 = 0.5 if left else -4
        x1 = w - 0.5 if right else w + 4
        top, bottom = PV_GROOVE
        skinlib.rounded_rect(ctx, x0, top + 0.5, x1 - x0, bottom - top - 1, 2.5)
        ctx.set_source(skinlib.vertical_gradient(top, bottom, [(0, "track_dark"), (0.35, "track"), (1, "face_top")]))
        _fill_and_outline(ctx, "track_dark")
    return draw


def _jog(ctx, w, h):
    # The playhead: a rounded blue head with a tip pointing down at the groove.
    c = w / 2
    ctx.move_to(1.5, 0.5)
    ctx.line_to(w - 1.5, 0.5)
    ctx.arc(w - 2, 2, 1.5, -math.pi / 2, 0)
    ctx.line_to(w - 0.5, h - 6)
    ctx.line_to(c, h - 0.5)
    ctx.line_to(0.5, h - 6)
    ctx.line_to(0.5, 2)
    ctx.arc(2, 2, 1.5, math.pi, 3 * math.pi / 2)
    ctx.close_path()
    ctx.set_source(skinlib.vertical_gradient(0, h, [(0, "on_top"), (0.6, "on_mid"), (1, "on_bottom")]))
    _fill_and_outline(ctx, "on_border")
    # the position line through the head, on the thumb's centre column
    skinlib.set_colour(ctx, "white", 0.9)
    ctx.rectangle(int(c) - 1, 3, 2, h - 9)
    ctx.fill()


def _marks(ctx, w, h):
    # Two 9 x 9 cells: the in-mark right-angled on its right (it ends on the
    # in value), the out-mark on its left.
    for cell in (0, 1):
        ctx.save()
        ctx.translate(cell * MARK, 0)
        if cell == 1:
            ctx.translate(MARK, 0)
            ctx.scale(-1, 1)
        ctx.move_to(MARK - 0.5, 0.5)
        ctx.line_to(MARK - 0.5, MARK - 0.5)
        ctx.line_to(0.5, MARK - 0.5)
        ctx.close_path()
        skinlib.set_colour(ctx, "green")
        _fill_and_outline(ctx, "ink")
        ctx.restore()


ART = [
    Art(S + "SliderPanel_L.png", CAP_W, PLATE_H, lambda c, w, h: _plate(c, w, h, True, False), alpha=False),
    Art(S + "SliderPanel_T.png", MIDDLE_W, PLATE_H, lambda c, w, h: _plate(c, w, h, False, False), alpha=False),
    Art(S + "SliderPanel_R.png", CAP_W, PLATE_H, lambda c, w, h: _plate(c, w, h, False, True), alpha=False),
    Art(S + "SliderPanel_Lx.png", CAP_W, PLATE_H, lambda c, w, h: _plate(c, w, h, True, False, True), alpha=False),
    Art(S + "SliderPanel_Rx.png", CAP_W, PLATE_H, lambda c, w, h: _plate(c, w, h, False, True, True), alpha=False),
    Art(S + "Slider_N.png", THUMB[0], THUMB[1], _thumb(False)),
    Art(S + "Slider_F.png", THUMB[0], THUMB[1], _thumb(True)),
    Art(S + "Trim_L_N.png", HANDLE[0], HANDLE[1], _handle(False, False)),
    Art(S + "Trim_L_F.png", HANDLE[0], HANDLE[1], _handle(False, True)),
    Art(S + "Trim_R_N.png", HANDLE[0], HANDLE[1], _handle(True, False)),
    Art(S + "Trim_R_F.png", HANDLE[0], HANDLE[1], _handle(True, True)),
    Art(S + "SliderPanel_Mark_Red.png", 48, BAND_H, _band("red", "red_light"), alpha=False),
    Art(S + "SliderPanel_Mark_Green.png", 48, BAND_H, _band("green", "green_light"), alpha=False),
    Art(S + "MultiTrimCur.png", CURSOR[0], CURSOR[1], _cursor, mask=S + "MultiTrimCur-M.png"),
    Art(S + "Bookmark.png", BOOKMARK[0], BOOKMARK[1], _bookmark),
    Art(P + "Slider-L.png", PV_CAP_W, PV_H, _strip(True, False)),
    Art(P + "Slider-C.png", PV_MIDDLE_W, PV_H, _strip(False, False)),
    Art(P + "Slider-R.png", PV_CAP_W, PV_H, _strip(False, True)),
    Art(P + "JogBar.png", JOG[0], JOG[1], _jog),
    Art(P + "MarkInOut.png", 2 * MARK, MARK, _marks),
    Art(P + "SliderMark-F.png", 48, PV_BAND_H, _band("red", "red_light"), alpha=False),
    Art(P + "SliderMark-N.png", 48, PV_BAND_H, _band("green", "green_light"), alpha=False),
]
