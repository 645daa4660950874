#!/usr/bin/env python3
"""Draws the wireless wizard's cable pictures (a computer, a machine of each kind and the USB
cable between them, plugged in or pulled out) as PNG files into the folder given, by default
media/resources/Skyloom/. Plain Python: a few filled shapes written with zlib."""

import os
import struct
import sys
import zlib

W, H = 360, 180
INK = (60, 70, 90)
BODY = (226, 230, 236)
SCREEN = (120, 170, 220)
PAPER = (255, 255, 255)
CABLE = (40, 40, 40)
ACCENT = (230, 120, 40)


class Canvas:
    def __init__(self):
        self.px = [[(255, 255, 255)] * W for _ in range(H)]

    def fill(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(H, y1)):
            row = self.px[y]
            for x in range(max(0, x0), min(W, x1)):
                row[x] = colour

    def box(self, x0, y0, x1, y1, colour, edge=INK, width=2):
        self.fill(x0, y0, x1, y1, edge)
        self.fill(x0 + width, y0 + width, x1 - width, y1 - width, colour)

    def hline(self, x0, x1, y, colour, width=3):
        self.fill(min(x0, x1), y - width // 2, max(x0, x1), y + width - width // 2, colour)

    def vline(self, x, y0, y1, colour, width=3):
        self.fill(x - width // 2, min(y0, y1), x + width - width // 2, max(y0, y1), colour)

    def png(self):
        raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def computer(c):
    c.box(20, 40, 130, 115, SCREEN)
    c.fill(65, 115, 85, 130, INK)
    c.fill(45, 130, 105, 136, INK)
    c.box(30, 140, 120, 152, BODY)
    return 130, 100  # where its cable leaves


def machine(c, kind):
    """Draws the machine on the right; returns where its cable enters."""
    if kind == "YDK":  # a flat scanner
        c.box(220, 95, 340, 130, BODY)
        c.fill(230, 100, 330, 106, SCREEN)
        return 220, 118
    if kind == "LabelPRT":  # a small label printer with a label coming out
        c.box(240, 80, 310, 135, BODY)
        c.box(262, 60, 288, 82, PAPER)
        c.fill(292, 120, 302, 126, ACCENT)
        return 240, 118
    if kind == "InkJet":  # an ink-jet multifunction: lid, body, paper tray
        c.box(215, 70, 345, 84, BODY)
        c.box(210, 84, 350, 135, BODY)
        c.box(235, 125, 325, 145, PAPER)
        c.fill(320, 92, 338, 100, ACCENT)
        return 210, 118
    if kind == "PRTSInk":  # a compact single-function printer
        c.box(225, 80, 335, 132, BODY)
        c.box(245, 66, 315, 82, PAPER)
        c.fill(310, 90, 326, 97, ACCENT)
        return 225, 118
    if kind == "PRT":  # a tall laser printer
        c.box(220, 55, 340, 140, BODY)
        c.box(240, 45, 320, 57, PAPER)
        c.fill(310, 70, 330, 78, ACCENT)
        return 220, 118
    # "DVX": a laser multifunction with its scanner on top and a panel
    c.box(215, 50, 345, 70, BODY)
    c.box(210, 70, 350, 145, BODY)
    c.fill(225, 78, 265, 90, SCREEN)
    c.fill(320, 80, 338, 88, ACCENT)
    return 210, 120


def plug(c, x, y):
    c.box(x - 8, y - 6, x + 8, y + 6, (160, 160, 170))


def picture(kind, connected):
    c = Canvas()
    ox, oy = computer(c)
    mx, my = machine(c, kind)
    mid = (ox + mx) // 2
    if connected:
        c.hline(ox, mid, oy, CABLE)
        c.vline(mid, oy, my, CABLE)
        c.hline(mid, mx, my, CABLE)
        plug(c, mx - 8, my)
    else:
        # The cable hangs from the computer, its plug pulled away from the machine.
        c.hline(ox, mid, oy, CABLE)
        c.vline(mid, oy, my + 30, CABLE)
        c.hline(mid, mx - 40, my + 30, CABLE)
        plug(c, mx - 48, my + 30)
        for i in range(4):  # an arrow: away from the machine
            c.hline(mx - 30 + i * 3, mx - 12, my - 14 - i, ACCENT, 1)
            c.hline(mx - 30 + i * 3, mx - 12, my - 14 + i, ACCENT, 1)
        c.hline(mx - 30, mx - 8, my - 14, ACCENT, 2)
    return c.png()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources", "Skyloom")
    for kind in ("InkJet", "DVX", "PRT", "PRTSInk", "YDK", "LabelPRT"):
        for connected, prefix in ((True, "USBConnect_"), (False, "USBDisconnect_")):
            with open(os.path.join(folder, prefix + kind + ".png"), "wb") as f:
                f.write(picture(kind, connected))


if __name__ == "__main__":
    main()
