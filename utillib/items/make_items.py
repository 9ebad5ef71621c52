#!/usr/bin/env python3
"""Makes the library's built-in web items: 32x32 GIF icons (and a larger
notice picture), three small JPEG photos rendered by Ghostscript from
PostScript, and the script texts (CR LF line ends). Run it in this folder;
the files it writes are committed and compiled into the library as they are."""
import math
import subprocess

PALETTE = [
    (255, 255, 255), (0, 0, 0), (128, 128, 128), (192, 192, 192),
    (204, 0, 0), (0, 153, 0), (0, 0, 204), (255, 204, 0),
    (255, 128, 0), (0, 153, 204), (153, 102, 51), (255, 255, 153),
    (102, 0, 153), (255, 153, 153), (0, 102, 51), (64, 64, 64),
]
W_, K, G, S, R, GR, B, Y, O, C, BR, LY, P, PK, DG, DK = range(16)


class Canvas:
    def __init__(self, w=32, h=32, bg=W_):
        self.w, self.h = w, h
        self.px = [[bg] * w for _ in range(h)]

    def dot(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c, fill=True):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if fill or x in (x0, x1) or y in (y0, y1):
                    self.dot(x, y, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.dot(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def circle(self, cx, cy, r, c, fill=True):
        for y in range(self.h):
            for x in range(self.w):
                d = math.hypot(x - cx, y - cy)
                if (fill and d <= r) or (not fill and abs(d - r) < 0.6):
                    self.dot(x, y, c)

    def poly(self, pts, c):
        for y in range(self.h):
            xs = []
            for i in range(len(pts)):
                (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % len(pts)]
                if (y0 <= y < y1) or (y1 <= y < y0):
                    xs.append(x0 + (y - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(int(math.ceil(a)), int(math.floor(b)) + 1):
                    self.dot(x, y, c)


def lzw(indices, min_size=4):
    """GIF LZW: variable code width, clear code at a full table."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    table = {(i,): i for i in range(clear)}
    size, nxt = min_size + 1, end + 1
    bits, nbits, out = 0, 0, bytearray()

    def put(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 255)
            bits >>= 8
            nbits -= 8

    put(clear)
    cur = ()
    for v in indices:
        trial = cur + (v,)
        if trial in table:
            cur = trial
            continue
        put(table[cur])
        if nxt < 4096:
            table[trial] = nxt
            nxt += 1
            if nxt > (1 << size) and size < 12:
                size += 1
        else:
            put(clear)
            table = {(i,): i for i in range(clear)}
            size, nxt = min_size + 1, end + 1
        cur = (v,)
    if cur:
        put(table[cur])
    put(end)
    if nbits:
        out.append(bits & 255)
    return bytes(out)


def gif(canvas, transparent=True):
    head = b"GIF89a" + canvas.w.to_bytes(2, "little") + canvas.h.to_bytes(2, "little")
    head += bytes([0xF3, 0, 0])  # global table of 16 colours
    head += b"".join(bytes(c) for c in PALETTE)
    if transparent:
        head += bytes([0x21, 0xF9, 4, 1, 0, 0, W_, 0])
    head += b"\x2C" + bytes(4) + canvas.w.to_bytes(2, "little") + canvas.h.to_bytes(2, "little") + b"\x00"
    data = lzw([v for row in canvas.px for v in row])
    body = bytearray([4])
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        body += bytes([len(chunk)]) + chunk
    body += b"\x00"
    return head + bytes(body) + b"\x3B"


def folder(c, tab=Y, body=O):
    c.rect(3, 8, 13, 11, tab)
    c.rect(3, 11, 28, 26, body)
    c.rect(3, 11, 28, 26, BR, fill=False)


def paper(c, x0=8, y0=3, x1=23, y1=28, lines=True):
    c.rect(x0, y0, x1, y1, W_)
    c.rect(x0, y0, x1, y1, K, fill=False)
    if lines:
        for y in range(y0 + 4, y1 - 2, 3):
            c.line(x0 + 3, y, x1 - 3, y, G)


def envelope(c, col):
    c.rect(3, 8, 28, 24, col)
    c.rect(3, 8, 28, 24, K, fill=False)
    c.line(3, 8, 15, 17, K)
    c.line(28, 8, 16, 17, K)


def msgbox(c, mark):
    c.rect(2, 5, 29, 27, S)
    c.rect(2, 5, 29, 8, B)
    c.rect(2, 5, 29, 27, K, fill=False)
    mark(c)


def draw(name):
    c = Canvas()
    if name == "plus":
        c.rect(13, 5, 18, 26, GR); c.rect(5, 13, 26, 18, GR)
    elif name == "minus":
        c.rect(5, 13, 26, 18, R)
    elif name == "box":
        c.poly([(4, 10), (16, 4), (28, 10), (16, 16)], LY)
        c.poly([(4, 10), (16, 16), (16, 29), (4, 23)], O)
        c.poly([(16, 16), (28, 10), (28, 23), (16, 29)], BR)
    elif name == "up":
        c.poly([(16, 3), (28, 16), (20, 16), (20, 28), (12, 28), (12, 16), (4, 16)], B)
    elif name == "caution":
        c.poly([(16, 3), (30, 28), (2, 28)], Y)
        c.rect(15, 11, 17, 20, K); c.rect(15, 23, 17, 25, K)
    elif name == "question":
        c.circle(16, 16, 13, B)
        c.rect(12, 8, 20, 10, W_); c.rect(18, 10, 20, 15, W_); c.rect(15, 15, 18, 18, W_); c.rect(15, 21, 18, 24, W_)
    elif name == "bicycle":
        c.circle(8, 21, 6, K, fill=False); c.circle(24, 21, 6, K, fill=False)
        c.line(8, 21, 14, 12, R); c.line(14, 12, 24, 21, R); c.line(14, 12, 22, 12, R); c.line(16, 21, 8, 21, R)
        c.line(22, 12, 24, 8, K)
    elif name == "cabinet":
        c.rect(7, 3, 24, 29, S); c.rect(7, 3, 24, 29, K, fill=False)
        for y in (5, 13, 21):
            c.rect(9, y, 22, y + 6, G, fill=False); c.rect(14, y + 2, 17, y + 3, K)
    elif name == "cdrom01":
        c.circle(16, 16, 13, S); c.circle(16, 16, 9, C); c.circle(16, 16, 3, W_); c.circle(16, 16, 13, G, fill=False)
    elif name == "crdfle12":
        c.rect(3, 12, 28, 28, BR); c.rect(6, 6, 25, 14, LY); c.rect(8, 3, 23, 10, W_); c.rect(8, 3, 23, 10, K, fill=False)
    elif name == "earth":
        c.circle(16, 16, 13, B)
        c.poly([(9, 8), (15, 6), (16, 13), (11, 18), (8, 14)], GR)
        c.poly([(18, 16), (25, 14), (24, 24), (19, 25)], GR)
    elif name == "files03b":
        paper(c, 10, 2, 27, 24); paper(c, 5, 7, 22, 29)
    elif name == "files04":
        paper(c, 12, 2, 28, 22, False); paper(c, 8, 5, 24, 25, False); paper(c, 4, 9, 20, 29)
    elif name == "files07":
        paper(c, 6, 4, 25, 28, False)
    elif name == "folder04":
        folder(c)
    elif name == "folder06":
        folder(c, Y, LY)
    elif name == "folder06b":
        folder(c, C, B)
    elif name == "folder06b_plus":
        folder(c, C, B); c.rect(14, 14, 17, 24, W_); c.rect(10, 17, 21, 20, W_)
    elif name == "folder06b_minus":
        folder(c, C, B); c.rect(10, 17, 21, 20, W_)
    elif name == "graph11":
        c.line(4, 28, 28, 28, K); c.line(4, 4, 4, 28, K)
        c.rect(7, 18, 10, 27, R); c.rect(13, 12, 16, 27, GR); c.rect(19, 8, 22, 27, B); c.rect(25, 15, 27, 27, Y)
    elif name == "hammer":
        c.rect(5, 5, 20, 10, DK); c.rect(11, 10, 14, 28, BR)
    elif name == "handshak":
        c.poly([(2, 14), (14, 10), (20, 16), (12, 22)], PK)
        c.poly([(30, 14), (18, 10), (12, 16), (20, 22)], O)
    elif name == "kappa":
        c.circle(16, 17, 11, GR); c.circle(16, 8, 6, LY); c.circle(12, 16, 2, K); c.circle(20, 16, 2, K)
        c.poly([(12, 21), (20, 21), (16, 25)], Y)
    elif name == "sun":
        for a in range(0, 360, 45):
            x, y = 16 + 14 * math.cos(math.radians(a)), 16 + 14 * math.sin(math.radians(a))
            c.line(16, 16, int(round(x)), int(round(y)), O)
        c.circle(16, 16, 8, Y)
    elif name == "snow":
        for a in range(0, 180, 60):
            x, y = 12 * math.cos(math.radians(a)), 12 * math.sin(math.radians(a))
            c.line(int(16 - x), int(16 - y), int(16 + x), int(16 + y), C)
    elif name == "trffc09":
        c.rect(10, 2, 21, 29, DK); c.circle(15.5, 7, 3.5, R); c.circle(15.5, 15.5, 3.5, Y); c.circle(15.5, 24, 3.5, GR)
    elif name == "w95mbx02":
        msgbox(c, lambda c: (c.circle(15.5, 17.5, 7, Y), c.rect(15, 13, 16, 18, K), c.rect(15, 20, 16, 21, K)))
    elif name == "w95mbx04":
        msgbox(c, lambda c: (c.circle(15.5, 17.5, 7, R), c.line(12, 14, 19, 21, W_), c.line(19, 14, 12, 21, W_)))
    elif name == "mail05a":
        envelope(c, W_)
    elif name == "mail05b":
        envelope(c, LY); c.circle(25, 9, 4, R)
    elif name == "rocket":
        c.poly([(16, 2), (21, 10), (21, 24), (11, 24), (11, 10)], S)
        c.poly([(11, 18), (6, 26), (11, 24)], R); c.poly([(21, 18), (26, 26), (21, 24)], R)
        c.circle(16, 12, 2.5, C); c.poly([(13, 25), (19, 25), (16, 31)], O)
    elif name == "trash01":
        c.rect(8, 9, 23, 28, S); c.rect(6, 6, 25, 8, G)
        for x in (11, 15, 19):
            c.line(x, 11, x, 26, G)
    elif name == "secur04":
        c.rect(8, 14, 23, 28, Y); c.circle(15.5, 13, 6, G, fill=False); c.rect(14, 19, 17, 24, K)
    elif name == "secur05":
        c.circle(10, 16, 6, Y); c.rect(15, 15, 28, 17, Y); c.rect(24, 17, 25, 21, Y); c.circle(10, 16, 2, W_)
    elif name == "clip04":
        paper(c); c.rect(12, 1, 19, 6, G)
    elif name == "clip07":
        c.rect(6, 4, 25, 29, BR); paper(c, 9, 8, 22, 27); c.rect(12, 2, 19, 7, S)
    elif name == "graph14":
        c.circle(16, 16, 12, B)
        c.poly([(16, 16), (16, 4), (24, 7), (28, 16)], R)
        c.poly([(16, 16), (28, 16), (24, 26)], Y)
    elif name == "timer01":
        c.circle(16, 17, 12, W_); c.circle(16, 17, 12, K, fill=False); c.rect(14, 2, 18, 4, K)
        c.line(16, 17, 16, 8, K); c.line(16, 17, 22, 20, R)
    else:
        raise KeyError(name)
    return c


def sorry():
    c = Canvas(120, 48, LY)
    c.rect(0, 0, 119, 47, O, fill=False)
    c.circle(22, 24, 16, Y); c.circle(16, 19, 2, K); c.circle(28, 19, 2, K)
    for x in range(14, 31):
        c.dot(x, 33 - int(3 * math.sin((x - 14) / 16 * math.pi)), K)
    # A bar of block letters: the notice reads as a banner at any language.
    x = 46
    for w in (10, 6, 10, 10, 8):
        c.rect(x, 14, x + w, 34, B)
        c.rect(x + 2, 18, x + w - 2, 30, LY)
        x += w + 4
    return c


ICONS = ["plus", "minus", "box", "up", "caution", "question", "bicycle", "cabinet", "cdrom01", "crdfle12",
         "earth", "files03b", "files04", "files07", "folder04", "folder06", "folder06b", "folder06b_plus",
         "folder06b_minus", "graph11", "hammer", "handshak", "kappa", "sun", "snow", "trffc09", "w95mbx02",
         "w95mbx04", "mail05a", "mail05b", "rocket", "trash01", "secur04", "secur05", "clip04", "clip07",
         "graph14", "timer01"]

PHOTOS = {
    # A duck on a pond.
    "kamo": (96, 72, """
0.5 0.7 0.9 setrgbcolor 0 0 96 72 rectfill
0.2 0.4 0.7 setrgbcolor 0 0 96 30 rectfill
0.45 0.3 0.15 setrgbcolor newpath 48 30 18 0 360 arc fill
0.1 0.45 0.2 setrgbcolor newpath 64 42 8 0 360 arc fill
1 0.7 0 setrgbcolor newpath 70 44 moveto 80 42 lineto 70 40 lineto closepath fill
0 setgray newpath 66 45 1.5 0 360 arc fill
"""),
    # Two ducks.
    "kamo2": (80, 60, """
0.6 0.8 0.95 setrgbcolor 0 0 80 60 rectfill
0.25 0.45 0.7 setrgbcolor 0 0 80 24 rectfill
0.45 0.3 0.15 setrgbcolor newpath 24 24 10 0 360 arc fill newpath 54 22 12 0 360 arc fill
0.1 0.45 0.2 setrgbcolor newpath 32 32 5 0 360 arc fill newpath 64 32 6 0 360 arc fill
"""),
    # The sun going down over the sea.
    "sunset": (64, 48, """
1 0.5 0.2 setrgbcolor 0 0 64 48 rectfill
1 0.8 0.3 setrgbcolor newpath 32 18 10 0 360 arc fill
0.1 0.2 0.45 setrgbcolor 0 0 64 18 rectfill
"""),
}


SCRIPTS = {
    # Shows or hides a block of items from a button ("+" / "-").
    "toggledisp": """function toggleDisp(id, button) {
    var block = document.getElementById(id);
    if (!block) return false;
    var hidden = (block.style.display == "none");
    block.style.display = hidden ? "" : "none";
    if (button) button.value = hidden ? "-" : "+";
    return false;
}
""",
    # Opens a named pop-up window, or reuses it when it is already open.
    "pop_win": """var popWins = {};
function popWin(url, name, features) {
    var w = popWins[name];
    if (w && !w.closed) {
        w.location.href = url;
    } else {
        w = window.open(url, name, features);
        popWins[name] = w;
    }
    if (w) w.focus();
    return w;
}
""",
    # The same with the size given apart from the other features.
    "pop_win2": """var popWins2 = {};
function popWin2(url, name, width, height, features) {
    var f = "width=" + width + ",height=" + height;
    if (features) f += "," + features;
    var w = popWins2[name];
    if (w && !w.closed) {
        w.location.href = url;
        w.resizeTo(width, height);
    } else {
        w = window.open(url, name, f);
        popWins2[name] = w;
    }
    if (w) w.focus();
    return w;
}
""",
    # A pop-up window placed at the left edge of the screen.
    "pop_win_left": """function popWinLeft(url, name, width, height) {
    var f = "left=0,top=0,width=" + width + ",height=" + height + ",resizable=yes,scrollbars=yes";
    var w = window.open(url, name, f);
    if (w) {
        w.moveTo(0, 0);
        w.focus();
    }
    return w;
}
""",
    # A pop-up window placed at the right edge of the screen.
    "pop_win_right": """function popWinRight(url, name, width, height) {
    var x = screen.availWidth - width;
    var f = "left=" + x + ",top=0,width=" + width + ",height=" + height + ",resizable=yes,scrollbars=yes";
    var w = window.open(url, name, f);
    if (w) {
        w.moveTo(x, 0);
        w.focus();
    }
    return w;
}
""",
    # Moves the window to the centre of the screen from the body's client size.
    "form_center": """function formCenter() {
    var b = document.body;
    window.moveTo((screen.availWidth - b.clientWidth) / 2, (screen.availHeight - b.clientHeight) / 2);
}
""",
    # Points a named window at a URL and brings it to the front.
    "a_href": """function aHref(url, name) {
    var w = window.open("", name);
    if (!w) return false;
    w.location.href = url;
    w.focus();
    return false;
}
""",
    # Loads one URL here and another in a named window.
    "a_menu": """function aMenu(url, other, name) {
    var w = window.open(other, name);
    if (w) w.focus();
    location.href = url;
    return false;
}
""",
}


def main():
    for name, text in SCRIPTS.items():
        with open(name + ".js", "wb") as f:
            f.write(text.replace("\n", "\r\n").encode("ascii"))
    for name in ICONS:
        with open(name + ".gif", "wb") as f:
            f.write(gif(draw(name)))
    with open("sorry.gif", "wb") as f:
        f.write(gif(sorry(), transparent=False))
    for name, (w, h, ps) in PHOTOS.items():
        subprocess.run(["gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=jpeg", "-dJPEGQ=80", "-r72",
                        f"-g{w}x{h}", f"-sOutputFile={name}.jpg", "-"], input=(ps + "showpage\n").encode(), check=True)


if __name__ == "__main__":
    main()
