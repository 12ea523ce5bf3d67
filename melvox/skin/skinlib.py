"""Shared palette and drawing helpers of the Melvox skin.

Every art module in art/ draws with these, so the whole product shares one
palette and one look. Colours are (r, g, b) floats in 0..1.
"""
import math
import os

import cairo


def rgb(hexcode):
    hexcode = hexcode.lstrip("#")
    return tuple(int(hexcode[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


# The palette: cool greys with one blue accent, green for the marked
# selection and red for what lies outside it.
PALETTE = {
    "ink": rgb("#28303A"),          # glyphs and text
    "ink_soft": rgb("#5A6573"),
    "accent": rgb("#2D7BD6"),
    "accent_dark": rgb("#1E5AA0"),
    "accent_light": rgb("#D4E5F9"),
    "face_top": rgb("#FFFFFF"),
    "face_mid": rgb("#F3F5F8"),
    "face_bottom": rgb("#DFE4EB"),
    "border": rgb("#A2ACB9"),
    "hover_top": rgb("#F5F9FE"),
    "hover_mid": rgb("#E6F0FC"),
    "hover_bottom": rgb("#CFE1F7"),
    "hover_border": rgb("#4A8EDB"),
    "pressed_top": rgb("#B9D2F1"),
    "pressed_mid": rgb("#C9DDF6"),
    "pressed_bottom": rgb("#D8E7F9"),
    "pressed_border": rgb("#2D6FC0"),
    "on_top": rgb("#4C93E3"),       # a switch that is on (checked cell)
    "on_mid": rgb("#2D7BD6"),
    "on_bottom": rgb("#2468B8"),
    "on_border": rgb("#1E5AA0"),
    "disabled_face": rgb("#EFF1F3"),
    "disabled_border": rgb("#CBD0D7"),
    "disabled_ink": rgb("#A9B0B9"),
    "white": rgb("#FFFFFF"),
    "track": rgb("#C3CAD3"),        # slider grooves
    "track_dark": rgb("#8E99A7"),
    "green": rgb("#2E9E5B"),        # marked selection
    "green_light": rgb("#7FD19F"),
    "red": rgb("#D0463B"),          # outside the selection
    "red_light": rgb("#F0A39B"),
    "lcd": rgb("#1D232B"),          # time-code display
    "lcd_edge": rgb("#0F1318"),
    "lcd_digit": rgb("#8FD0FF"),
    "lcd_digit_dim": rgb("#2C3F52"),
}

# Cells of a four-state strip, top to bottom (the image button's order).
STATES = ("normal", "pressed", "disabled", "hover")

# How each state looks: face gradient (top, middle, bottom), border, glyph.
STATE_STYLE = {
    "normal": ("face_top", "face_mid", "face_bottom", "border", "ink"),
    "pressed": ("pressed_top", "pressed_mid", "pressed_bottom", "pressed_border", "ink"),
    "disabled": ("disabled_face", "disabled_face", "disabled_face", "disabled_border", "disabled_ink"),
    "hover": ("hover_top", "hover_mid", "hover_bottom", "hover_border", "accent_dark"),
    "on": ("on_top", "on_mid", "on_bottom", "on_border", "white"),
}


def colour(name_or_rgb):
    return PALETTE[name_or_rgb] if isinstance(name_or_rgb, str) else name_or_rgb


def set_colour(ctx, c, alpha=1.0):
    r, g, b = colour(c)
    ctx.set_source_rgba(r, g, b, alpha)


def rounded_rect(ctx, x, y, w, h, r):
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def vertical_gradient(y0, y1, stops):
    """stops: list of (offset 0..1, colour)."""
    g = cairo.LinearGradient(0, y0, 0, y1)
    for off, c in stops:
        r, gg, b = colour(c)
        g.add_color_stop_rgb(off, r, gg, b)
    return g


def face(ctx, x, y, w, h, radius, state, flat_band=None):
    """A button face in the look of `state` (a STATE_STYLE key), border on
    the pixel grid. flat_band=(y0, y1) keeps the gradient flat between those
    rows, so a face cut in nine parts tiles without seams."""
    top, mid, bottom, border, _ = STATE_STYLE[state]
    if flat_band:
        a, b = flat_band
        stops = [(0, top), ((a - y) / h, mid), ((b - y) / h, mid), (1, bottom)]
    else:
        stops = [(0, top), (0.5, mid), (1, bottom)]
    rounded_rect(ctx, x + 0.5, y + 0.5, w - 1, h - 1, radius)
    ctx.set_source(vertical_gradient(y, y + h, stops))
    ctx.fill_preserve()
    set_colour(ctx, border)
    ctx.set_line_width(1)
    ctx.stroke()
    if state in ("normal", "hover"):
        # a one-pixel inner highlight along the top gives the face its lift
        ctx.move_to(x + radius, y + 1.5)
        ctx.line_to(x + w - radius, y + 1.5)
        set_colour(ctx, "white", 0.9)
        ctx.stroke()


def glyph_colour(state):
    return STATE_STYLE[state][4]


def surface(w, h, alpha=True):
    fmt = cairo.FORMAT_ARGB32 if alpha else cairo.FORMAT_RGB24
    s = cairo.ImageSurface(fmt, w, h)
    ctx = cairo.Context(s)
    if not alpha:
        set_colour(ctx, "face_mid")
        ctx.paint()
    return s, ctx


class Art:
    """One skin file: its path below the image folder (backslashes, as the
    controls name it), its pixel size and a draw(ctx, w, h) function.

    alpha=True writes a 32-bit ARGB PNG (blended by the controls),
    alpha=False a 24-bit RGB PNG (drawn with block copies).
    mask: the path of a mask file to write beside it; the art is drawn with
    alpha, the main file gets the straight colours, the mask the alpha as
    grey (the controls take its red channel)."""

    def __init__(self, path, w, h, draw, alpha=True, mask=None):
        self.path, self.w, self.h, self.draw = path, w, h, draw
        self.alpha, self.mask = alpha, mask

    def paths(self):
        return [self.path] + ([self.mask] if self.mask else [])

    def render(self, out_folder):
        if self.mask:
            self._render_masked(out_folder)
            return
        s, ctx = surface(self.w, self.h, self.alpha)
        self.draw(ctx, self.w, self.h)
        s.flush()
        _write(s, out_folder, self.path)

    def _render_masked(self, out_folder):
        art, ctx = surface(self.w, self.h, True)
        self.draw(ctx, self.w, self.h)
        art.flush()
        main = cairo.ImageSurface(cairo.FORMAT_RGB24, self.w, self.h)
        mask = cairo.ImageSurface(cairo.FORMAT_RGB24, self.w, self.h)
        src, dst, msk = art.get_data(), main.get_data(), mask.get_data()
        stride = art.get_stride()
        matte = [int(v * 255) for v in reversed(PALETTE["face_mid"])]  # BGR
        for y in range(self.h):
            for x in range(self.w):
                i = y * stride + x * 4
                b, g, r, a = src[i], src[i + 1], src[i + 2], src[i + 3]
                if a:
                    # cairo keeps premultiplied colour; the main file wants it straight
                    px = [min(255, (c * 255 + a // 2) // a) for c in (b, g, r)]
                else:
                    px = matte
                dst[i:i + 4] = bytes(px + [255])
                msk[i:i + 4] = bytes([a, a, a, 255])
        main.mark_dirty()
        mask.mark_dirty()
        _write(main, out_folder, self.path)
        _write(mask, out_folder, self.mask)


def _write(s, out_folder, path):
    target = os.path.join(out_folder, *path.split("\\"))
    os.makedirs(os.path.dirname(target), exist_ok=True)
    s.write_to_png(target)


def strip(cell_w, cell_h, draw_cell, columns=1, rows=STATES):
    """A draw function for a strip of cells: `columns` columns (an int or a
    list of per-column values) by one row per entry of `rows`.
    draw_cell(ctx, column, row_value, w, h) draws one cell at the origin."""
    cols = list(range(columns)) if isinstance(columns, int) else list(columns)

    def draw(ctx, w, h):
        for ci, col in enumerate(cols):
            for ri, row in enumerate(rows):
                ctx.save()
                ctx.translate(ci * cell_w, ri * cell_h)
                ctx.rectangle(0, 0, cell_w, cell_h)
                ctx.clip()
                draw_cell(ctx, col, row, cell_w, cell_h)
                ctx.restore()
    return draw
