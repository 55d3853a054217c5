#!/usr/bin/env python3
"""What a window manager or a user would do to an X window, through Xlib.

  xclient.py close <window id>   send WM_DELETE_WINDOW, as a window manager's close button does
  xclient.py create <x> <y> <w> <h>
                                 make a mapped top-level window filled with grey, as a screensaver
                                 daemon makes one for its hack, print its id and wait until killed
                                 (another client may destroy the window: xdotool windowclose)
  xclient.py warp <x> <y> [n]    move the pointer to screen position (x, y); with n, first
                                 move it n times to and fro between (x + 1, y) and (x, y)
  xclient.py grab <x> <y> <w> <h> <out.ppm>
                                 write that rectangle of the screen as a binary PPM picture
"""
import ctypes
import ctypes.util
import signal
import sys

ClientMessage = 33
NoEventMask = 0


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


class XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int),
        ("data", ctypes.POINTER(ctypes.c_ubyte)),
        ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
        ("red_mask", ctypes.c_ulong),
        ("green_mask", ctypes.c_ulong),
        ("blue_mask", ctypes.c_ulong),
    ]


ZPixmap = 2
AllPlanes = 0xFFFFFFFF


def grab(xlib, display, x, y, w, h, path):
    """The screen's rectangle as RGB bytes; the server's 24-bit TrueColor
    images come as 32-bit little-endian pixels, blue first."""
    xlib.XGetImage.restype = ctypes.POINTER(XImage)
    xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                               ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    image = xlib.XGetImage(display, xlib.XDefaultRootWindow(display), x, y, w, h, AllPlanes, ZPixmap)
    if not image:
        sys.exit("xclient: cannot read the screen")
    got = image.contents
    if got.bits_per_pixel != 32 or got.byte_order != 0:
        sys.exit("xclient: unexpected screen format, %d bits per pixel" % got.bits_per_pixel)
    raw = ctypes.string_at(got.data, got.bytes_per_line * h)
    rgb = bytearray()
    for row in range(h):
        line = raw[row * got.bytes_per_line: row * got.bytes_per_line + 4 * w]
        for col in range(w):
            rgb += bytes((line[4 * col + 2], line[4 * col + 1], line[4 * col]))
    with open(path, "wb") as out:
        out.write(b"P6\n%d %d\n255\n" % (w, h) + bytes(rgb))


def main():
    xlib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.POINTER(XEvent)]
    xlib.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                  ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_int, ctypes.c_int]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("xclient: cannot open the display")
    if sys.argv[1:2] == ["close"] and len(sys.argv) == 3:
        event = XEvent()
        event.xclient.type = ClientMessage
        event.xclient.window = int(sys.argv[2], 0)
        event.xclient.message_type = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        xlib.XSendEvent(display, event.xclient.window, 0, NoEventMask, ctypes.byref(event))
    elif sys.argv[1:2] == ["create"] and len(sys.argv) == 6:
        xlib.XCreateSimpleWindow.restype = ctypes.c_ulong
        xlib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                             ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                             ctypes.c_ulong]
        xlib.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x, y, w, h = (int(v) for v in sys.argv[2:6])
        window = xlib.XCreateSimpleWindow(display, xlib.XDefaultRootWindow(display), x, y, w, h, 0, 0, 0x808080)
        xlib.XMapWindow(display, window)
        xlib.XSync(display, 0)
        print("0x%x" % window, flush=True)
        signal.pause()  # the window lives as long as its owner's connection
    elif sys.argv[1:2] == ["warp"] and len(sys.argv) in (4, 5):
        root = xlib.XDefaultRootWindow(display)
        x, y = int(sys.argv[2]), int(sys.argv[3])
        for _ in range(int(sys.argv[4]) if len(sys.argv) == 5 else 0):
            xlib.XWarpPointer(display, 0, root, 0, 0, 0, 0, x + 1, y)
            xlib.XWarpPointer(display, 0, root, 0, 0, 0, 0, x, y)
            xlib.XSync(display, 0)
        xlib.XWarpPointer(display, 0, root, 0, 0, 0, 0, x, y)
    elif sys.argv[1:2] == ["grab"] and len(sys.argv) == 7:
        grab(xlib, display, *(int(v) for v in sys.argv[2:6]), sys.argv[6])
    else:
        sys.exit(__doc__)
    xlib.XSync(display, 0)
    xlib.XCloseDisplay(display)


if __name__ == "__main__":
    main()
