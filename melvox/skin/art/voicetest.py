"""Art of the voice test dialog. Its pictures live in the resource module, not
in the image folder: the meter bitmaps (5001 mono, 5002 stereo) and the two
pictures (5005 volume, 5006 microphone) as 24-bit Windows bitmaps, and the
volume slider's skin as PNGs of the resource type "MELVOX", which the suite's
drawing tool reads. resources.py renders RESOURCES into the resource build.

Everything sits on dark instrument panels with square edges, so nothing
depends on the system's dialog colour.
"""
import math

import cairo

ART = []  # nothing below the module image folder

# The meter's geometry is fixed by the dialog: cells 6 x 20 at y 9, lit row
# at y 39, cells every 7 pixels.
METER_W, METER_H = 260, 38
LIT_Y, CELL_Y, CELL_W, CELL_H, PITCH = 39, 9, 6, 20, 7
TILE = 38           # the two pictures, as tall as the meter
SLIDER_H = 38       # the volume slider's panel
THUMB_W, THUMB_H = 10, 24
END_W = 8


def rgb(hexcode):
    hexcode = hexcode.lstrip("#")
    return tuple(int(hexcode[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


PANEL = rgb("#1D232B")
PANEL_EDGE = rgb("#0F1318")
PANEL_LIGHT = rgb("#3A4450")
ICON = rgb("#8FD0FF")
ICON_DIM = rgb("#4F7FA3")
GREEN, LIME = rgb("#2FD16A"), rgb("#8EE03A")
AMBER, ORANGE, RED = rgb("#FFC21A"), rgb("#FF8C1A"), rgb("#FF3B30")
FACE_TOP, FACE_MID, FACE_BOTTOM, FACE_BORDER = rgb("#FFFFFF"), rgb("#E9EDF2"), rgb("#C9D0D9"), rgb("#6F7A88")
PRESSED_TOP, PRESSED_BOTTOM, PRESSED_BORDER = rgb("#BFD9F7"), rgb("#7FB0EA"), rgb("#1E5AA0")
ACCENT = rgb("#2D7BD6")


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def segment_colour(i, count):
    """Green, through lime and amber, to red as the level rises."""
    t = i / (count - 1)
    if t < 0.62:
        return mix(GREEN, LIME, t / 0.62)
    if t < 0.72:
        return mix(LIME, AMBER, (t - 0.62) / 0.10)
    if t < 0.86:
        return mix(AMBER, ORANGE, (t - 0.72) / 0.14)
    return RED


def panel(ctx, x, y, w, h):
    """A recessed dark panel: dark edge, a faint light lip at the bottom."""
    g = cairo.LinearGradient(0, y, 0, y + h)
    g.add_color_stop_rgb(0, *mix(PANEL, PANEL_EDGE, 0.5))
    g.add_color_stop_rgb(0.25, *PANEL)
    g.add_color_stop_rgb(1, *mix(PANEL, PANEL_LIGHT, 0.25))
    ctx.rectangle(x, y, w, h)
    ctx.set_source(g)
    ctx.fill()
    ctx.set_line_width(1)
    ctx.set_source_rgb(*PANEL_EDGE)
    ctx.rectangle(x + 0.5, y + 0.5, w - 1, h - 1)
    ctx.stroke()
    ctx.set_source_rgba(*PANEL_LIGHT, 0.8)
    ctx.move_to(x + 1, y + h - 1.5)
    ctx.line_to(x + w - 1, y + h - 1.5)
    ctx.stroke()


def cell(ctx, x, y, c, lit):
    if lit:
        g = cairo.LinearGradient(0, y, 0, y + CELL_H)
        g.add_color_stop_rgb(0, *mix(c, (1, 1, 1), 0.45))
        g.add_color_stop_rgb(0.35, *c)
        g.add_color_stop_rgb(1, *mix(c, (0, 0, 0), 0.25))
        ctx.rectangle(x, y, CELL_W, CELL_H)
        ctx.set_source(g)
        ctx.fill()
    else:
        ctx.rectangle(x, y, CELL_W, CELL_H)
        ctx.set_source_rgb(*mix(PANEL_EDGE, c, 0.18))
        ctx.fill()
        ctx.rectangle(x + 0.5, y + 0.5, CELL_W - 1, CELL_H - 1)
        ctx.set_source_rgb(*mix(PANEL_EDGE, c, 0.30))
        ctx.set_line_width(1)
        ctx.stroke()


def letter(ctx, x, y, which, c):
    """5-pixel-high L or R, drawn on the pixel grid (no font needed)."""
    ctx.set_source_rgb(*c)
    rows = {"L": ["100", "100", "100", "100", "111"],
            "R": ["110", "101", "110", "101", "101"]}[which]
    for dy, row in enumerate(rows):
        for dx, bit in enumerate(row):
            if bit == "1":
                ctx.rectangle(x + dx, y + dy, 1, 1)
    ctx.fill()


def meter(stereo):
    """Positions and colours of every cell: (x, colour)."""
    if stereo:
        cells = [(127, segment_colour(0, 17))]
        for i in range(17):
            cells.append((120 - PITCH * i, segment_colour(i, 17)))
            cells.append((134 + PITCH * i, segment_colour(i, 17)))
        return cells
    return [(8 + PITCH * i, segment_colour(i, 35)) for i in range(35)]


def draw_meter(stereo):
    def draw(ctx, w, h):
        ctx.set_source_rgb(*PANEL_EDGE)
        ctx.paint()
        panel(ctx, 0, 0, METER_W, METER_H)
        cells = meter(stereo)
        for x, c in cells:
            cell(ctx, x, CELL_Y, c, False)
            cell(ctx, x, LIT_Y, c, True)
        # the zones under the cells: where green ends, amber and red begin
        for x, c in cells:
            ctx.rectangle(x, CELL_Y + CELL_H + 3, CELL_W + (1 if x + PITCH < METER_W - 8 else 0), 1)
            ctx.set_source_rgba(*c, 0.55)
            ctx.fill()
        if stereo:
            letter(ctx, 8, 2, "L", ICON_DIM)
            letter(ctx, METER_W - 11, 2, "R", ICON_DIM)
            ctx.rectangle(130, 2, 1, 5)  # the centre
            ctx.set_source_rgb(*ICON_DIM)
            ctx.fill()
    return draw


def draw_microphone(ctx, w, h):
    panel(ctx, 0, 0, w, h)
    ctx.set_line_width(2)
    ctx.set_source_rgb(*ICON)
    cx = w / 2
    # capsule
    ctx.new_sub_path()
    ctx.arc(cx, 12, 5, math.pi, 0)
    ctx.arc(cx, 19, 5, 0, math.pi)
    ctx.close_path()
    ctx.fill()
    ctx.set_source_rgb(*PANEL)
    for y in (11, 14, 17):
        ctx.rectangle(cx - 3, y, 6, 1)
    ctx.fill()
    # holder and stand
    ctx.set_source_rgb(*ICON)
    ctx.arc(cx, 19, 8.5, 0, math.pi)
    ctx.stroke()
    ctx.move_to(cx, 27.5)
    ctx.line_to(cx, 31)
    ctx.stroke()
    ctx.move_to(cx - 5, 32)
    ctx.line_to(cx + 5, 32)
    ctx.stroke()


def draw_volume(ctx, w, h):
    panel(ctx, 0, 0, w, h)
    cx, cy, r = w / 2, h / 2 + 1, 10
    # a gain knob: ticks from quiet to loud, the knob pointing up the scale
    for k in range(9):
        a = math.radians(135 + k * 33.75)
        ctx.move_to(cx + math.cos(a) * (r + 3), cy + math.sin(a) * (r + 3))
        ctx.line_to(cx + math.cos(a) * (r + 6), cy + math.sin(a) * (r + 6))
        ctx.set_source_rgb(*(segment_colour(k * 4, 35)))
        ctx.set_line_width(1.5)
        ctx.stroke()
    g = cairo.RadialGradient(cx - 3, cy - 3, 1, cx, cy, r)
    g.add_color_stop_rgb(0, *mix(ICON, (1, 1, 1), 0.4))
    g.add_color_stop_rgb(1, *ICON_DIM)
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source(g)
    ctx.fill()
    a = math.radians(135 + 6 * 33.75)
    ctx.move_to(cx + math.cos(a) * 3, cy + math.sin(a) * 3)
    ctx.line_to(cx + math.cos(a) * (r - 2), cy + math.sin(a) * (r - 2))
    ctx.set_source_rgb(*PANEL_EDGE)
    ctx.set_line_width(2)
    ctx.stroke()


GROOVE_Y = (SLIDER_H - THUMB_H) // 2 - 1 + THUMB_H // 2 - 2  # centred on the thumb


def groove(ctx, x0, x1, round_left, round_right):
    y, gh = GROOVE_Y, 4
    ctx.rectangle(x0, y, x1 - x0, gh)
    ctx.set_source_rgb(*PANEL_EDGE)
    ctx.fill()
    ctx.rectangle(x0, y + gh, x1 - x0, 1)
    ctx.set_source_rgba(*PANEL_LIGHT, 0.9)
    ctx.fill()
    ctx.rectangle(x0, y + 1, x1 - x0, 1)
    ctx.set_source_rgba(*ACCENT, 0.55)
    ctx.fill()


def draw_slider_left(ctx, w, h):
    panel(ctx, 0, 0, w + 4, h)      # the panel's left edge; its right part is the track's
    groove(ctx, 4, w, True, False)


def draw_slider_track(ctx, w, h):
    panel(ctx, -4, 0, w + 8, h)     # no edges: the track is stretched between the ends
    groove(ctx, 0, w, False, False)


def draw_slider_right(ctx, w, h):
    panel(ctx, -4, 0, w + 4, h)
    groove(ctx, 0, w - 4, False, True)


def draw_thumb(pressed):
    def draw(ctx, w, h):
        top, bottom, border = ((PRESSED_TOP, PRESSED_BOTTOM, PRESSED_BORDER) if pressed
                               else (FACE_TOP, FACE_BOTTOM, FACE_BORDER))
        g = cairo.LinearGradient(0, 0, 0, h)
        g.add_color_stop_rgb(0, *top)
        g.add_color_stop_rgb(0.5, *(mix(top, bottom, 0.5) if pressed else FACE_MID))
        g.add_color_stop_rgb(1, *bottom)
        r = 2.5
        x, y, ww, hh = 0.5, 0.5, w - 1, h - 1
        ctx.new_sub_path()
        ctx.arc(x + ww - r, y + r, r, -math.pi / 2, 0)
        ctx.arc(x + ww - r, y + hh - r, r, 0, math.pi / 2)
        ctx.arc(x + r, y + hh - r, r, math.pi / 2, math.pi)
        ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
        ctx.close_path()
        ctx.set_source(g)
        ctx.fill_preserve()
        ctx.set_source_rgb(*border)
        ctx.set_line_width(1)
        ctx.stroke()
        # the grip: a line across the middle, where the value is read
        ctx.rectangle(2, h // 2 - 1, w - 4, 2)
        ctx.set_source_rgb(*(PRESSED_BORDER if pressed else ACCENT))
        ctx.fill()
        for gy in (h // 2 - 5, h // 2 + 4):
            ctx.rectangle(3, gy, w - 6, 1)
            ctx.set_source_rgba(*border, 0.6)
            ctx.fill()
    return draw


def draw_marker(c, shape):
    def draw(ctx, w, h):
        ctx.set_source_rgb(*c)
        if shape == "left":
            ctx.move_to(0, 0); ctx.line_to(w, h / 2); ctx.line_to(0, h)
        elif shape == "right":
            ctx.move_to(w, 0); ctx.line_to(0, h / 2); ctx.line_to(w, h)
        else:
            ctx.move_to(0, 0); ctx.line_to(w, 0); ctx.line_to(w / 2, h)
        ctx.close_path()
        ctx.fill()
    return draw


class Resource:
    """One picture of the resource module: its file name in the resource
    build, its size, its drawing, and its form: "bmp" a 24-bit Windows
    bitmap, "png" a 32-bit PNG with alpha."""

    def __init__(self, name, w, h, draw, form):
        self.name, self.w, self.h, self.draw, self.form = name, w, h, draw, form


RESOURCES = [
    Resource("voicetest_meter_mono.bmp", METER_W, LIT_Y + CELL_H, draw_meter(False), "bmp"),
    Resource("voicetest_meter_stereo.bmp", METER_W, LIT_Y + CELL_H, draw_meter(True), "bmp"),
    Resource("voicetest_microphone.bmp", TILE, TILE, draw_microphone, "bmp"),
    Resource("voicetest_volume.bmp", TILE, TILE, draw_volume, "bmp"),
    Resource("MELVOX_SLIDERBAR_L.png", END_W, SLIDER_H, draw_slider_left, "png"),
    Resource("MELVOX_SLIDERBAR_T.png", 4, SLIDER_H, draw_slider_track, "png"),
    Resource("MELVOX_SLIDERBAR_R.png", END_W, SLIDER_H, draw_slider_right, "png"),
    Resource("MELVOX_SLIDERBAR_N.png", THUMB_W, THUMB_H, draw_thumb(False), "png"),
    Resource("MELVOX_SLIDERBAR_F.png", THUMB_W, THUMB_H, draw_thumb(True), "png"),
    Resource("MELVOX_TRIM_L_N.png", 7, 12, draw_marker(GREEN, "left"), "png"),
    Resource("MELVOX_TRIM_R_N.png", 7, 12, draw_marker(GREEN, "right"), "png"),
    Resource("MELVOX_MARK_R.png", 9, 7, draw_marker(RED, "down"), "png"),
    Resource("MELVOX_MARK_G.png", 9, 7, draw_marker(GREEN, "down"), "png"),
    Resource("MELVOX_MULTITRIM_CUR.png", 9, 7, draw_marker(ACCENT, "down"), "png"),
]
