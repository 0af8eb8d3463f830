#!/usr/bin/env python3
"""Saves a window of the X display (or the whole screen) as a PNG, through libX11 alone: the
manual's pictures are taken from the real program under Xvfb with it (tools/manual-pictures).

Usage: grab-window.py <window id, decimal or 0x hex, or "root"> <out.png> [WxH+X+Y]
The optional geometry takes that part of the window only (a document window inside the main
window, for example).
"""

import ctypes
import ctypes.util
import struct
import sys
import zlib


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int),
                ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                         ctypes.POINTER(XWindowAttributes)]
    x11.XGetImage.restype = ctypes.c_void_p
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XGetPixel.restype = ctypes.c_ulong
    x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("grab-window: no X display")
    window = (x11.XDefaultRootWindow(display) if sys.argv[1] == "root"
              else int(sys.argv[1], 0))
    attributes = XWindowAttributes()
    if not x11.XGetWindowAttributes(display, window, ctypes.byref(attributes)):
        sys.exit("grab-window: no such window")
    left, top, width, height = 0, 0, attributes.width, attributes.height
    if len(sys.argv) == 4:
        size, left, top = sys.argv[3].replace("+", " ").split()
        width, height = (int(n) for n in size.split("x"))
        left, top = int(left), int(top)
    all_planes, z_pixmap = 0xFFFFFFFF, 2
    image = x11.XGetImage(display, window, left, top, width, height, all_planes, z_pixmap)
    if not image:
        sys.exit("grab-window: the window cannot be read")
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            pixel = x11.XGetPixel(image, x, y)
            row += bytes(((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF))
        rows.append(bytes(row))
    with open(sys.argv[2], "wb") as out:
        out.write(png(width, height, rows))


if __name__ == "__main__":
    main()
