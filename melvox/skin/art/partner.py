"""Art of the panel that waits while the partner's library window is open: one
48 x 48 picture in the resource module (bitmap 5101), on the voice test's dark
instrument panel, showing the library's three collections (a photo, a film
strip, a note) fanned out, and three dots that say it is waiting."""
import math

from art.voicetest import (ACCENT, AMBER, ICON, ICON_DIM, PANEL, PANEL_EDGE, GREEN, mix, panel,
                           Resource)

SIZE = 48
CARD_W, CARD_H = 20, 16


def card(ctx, angle, cx, cy, body):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(angle)
    ctx.rectangle(-CARD_W / 2, -CARD_H / 2, CARD_W, CARD_H)
    ctx.set_source_rgb(*mix(PANEL, ICON, 0.18))
    ctx.fill_preserve()
    ctx.set_line_width(1.2)
    ctx.set_source_rgb(*ICON_DIM)
    ctx.stroke()
    body(ctx)
    ctx.restore()


def photo(ctx):
    ctx.set_source_rgb(*AMBER)
    ctx.arc(4.5, -3, 2, 0, 2 * math.pi)
    ctx.fill()
    ctx.set_source_rgb(*GREEN)
    ctx.move_to(-8, 6)
    ctx.line_to(-2, -2)
    ctx.line_to(2, 3)
    ctx.line_to(5, 1)
    ctx.line_to(8, 6)
    ctx.close_path()
    ctx.fill()


def film(ctx):
    ctx.set_source_rgb(*ICON_DIM)
    for x in range(-8, 9, 4):
        ctx.rectangle(x - 1, -7, 2, 2)
        ctx.rectangle(x - 1, 5, 2, 2)
    ctx.fill()
    ctx.set_source_rgb(*ICON)
    ctx.rectangle(-7, -4, 6, 8)
    ctx.rectangle(1, -4, 6, 8)
    ctx.fill()


def note(ctx):
    ctx.set_source_rgb(*ICON)
    ctx.set_line_width(1.6)
    ctx.move_to(2.5, 4)
    ctx.line_to(2.5, -6)
    ctx.line_to(6.5, -4)
    ctx.stroke()
    ctx.save()
    ctx.translate(0, 4.5)
    ctx.scale(1.4, 1)
    ctx.arc(0, 0, 2.2, 0, 2 * math.pi)
    ctx.restore()
    ctx.fill()


def draw_picture(ctx, w, h):
    ctx.set_source_rgb(*PANEL_EDGE)
    ctx.paint()
    panel(ctx, 0, 0, w, h)
    card(ctx, -0.32, 15, 19, photo)
    card(ctx, 0.30, 33, 19, film)
    card(ctx, 0.0, 24, 25, note)
    for i, c in enumerate((ACCENT, mix(ACCENT, ICON, 0.5), ICON)):
        ctx.arc(16 + 8 * i, 40.5, 2.2, 0, 2 * math.pi)
        ctx.set_source_rgb(*c)
        ctx.fill()


ART = []  # nothing below the module image folder

RESOURCES = [
    Resource("libraryselect_picture.bmp", SIZE, SIZE, draw_picture, "bmp"),
]
