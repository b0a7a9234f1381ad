#!/usr/bin/python3
"""What the hall sees, sampled: the X display's picture 25 times a second, and in each picture how
much of the screen shows each tone movie's stage colour (the table of `quizhost-tones fill`).

  frames.py record TABLE OUT [--fps 25]      samples DISPLAY until stopped (SIGTERM or SIGINT);
                                             OUT gets "EPOCH @WINDOW #CRC NAME:PIXELS ..." a
                                             picture (WINDOW: the id of the window in front, 0
                                             if none; CRC: of the pixels compared)
  frames.py read OUT TABLE EVENTS [--within S]
                                             per event, the movies that came into sight within
                                             S s after it (3 unless given; ms after the event),
                                             and those that left

Needs python3-xlib and python3-numpy (Debian). Every 2nd pixel of every 8th row is compared, so a
PIXELS count is in units of 16 pixels; a movie counts as in sight from 200 of them (3,200 pixels).
A picture that is black all over (99% of it: what Xvfb shows where no window is, as between two
screens' windows) counts as "desktop" in sight. The window in front is the topmost shown window that
covers a quarter of the display or more (a screen's window; menus and boxes are smaller), read
just before the picture. Over a window mapped and not yet painted Xvfb shows what lay there
before, so a new screen's first picture is the first with another window in front and other
pixels (CRC) than the last picture of the window before.
"""
import signal
import sys
import time
import zlib

SEEN = 200


def table_colours(path):
    out = {}
    for line in open(path, encoding='utf-8'):
        f = line.split()
        if len(f) >= 4 and not line.startswith('#'):
            out[f[1]] = int(f[3], 16)
    return out


def front_window(root, least):
    """The id of the topmost shown child of the root covering at least `least` pixels (0: none)."""
    from Xlib import X, error
    for w in reversed(root.query_tree().children):
        try:
            if w.get_attributes().map_state != X.IsViewable:
                continue
            g = w.get_geometry()
        except error.XError:
            continue  # gone meanwhile
        if g.width * g.height >= least:
            return w.id
    return 0


def record(table, out, fps):
    import numpy as np
    from Xlib import X, display
    colours = table_colours(table)
    names = list(colours)
    wanted = np.array([colours[n] for n in names], dtype=np.uint32)
    d = display.Display()
    root = d.screen().root
    geo = root.get_geometry()
    stop = []
    signal.signal(signal.SIGTERM, lambda *_: stop.append(1))
    signal.signal(signal.SIGINT, lambda *_: stop.append(1))
    period = 1.0 / fps
    nxt = time.time()
    with open(out, 'w') as f:
        while not stop:
            front = front_window(root, geo.width * geo.height // 4)
            # One row in 8, each read on its own: the whole picture takes Xvfb 20 to 100 ms to hand
            # over, an eighth of it 5 to 10 ms, so the samples come as often as asked and each one's
            # time (halfway through its reading) is that close to what it shows.
            t0 = time.time()
            rows = [root.get_image(0, y, geo.width, 1, X.ZPixmap, 0xffffffff).data for y in range(0, geo.height, 8)]
            t = (t0 + time.time()) / 2
            px = np.frombuffer(b''.join(rows), dtype=np.uint32).reshape(len(rows), geo.width)[:, ::2] & 0xFFFFFF
            values, counts = np.unique(px, return_counts=True)
            hit = dict(zip(values.tolist(), counts.tolist()))
            seen = [f'{n}:{hit[int(c)]}' for n, c in zip(names, wanted) if hit.get(int(c), 0)]
            if hit.get(0, 0) >= 0.99 * px.size:
                seen.append(f'desktop:{hit[0]}')
            f.write(f'{t:.6f} @{front} #{zlib.crc32(px.tobytes()):08x} ' + ' '.join(seen) + '\n')
            nxt += period
            time.sleep(max(0.0, nxt - time.time()))


def read(frames, table, events, within=3.0):
    shots = []
    for line in open(frames, encoding='utf-8'):
        f = line.split()
        if not f:
            continue
        shown = {k: int(v) for k, v in (x.rsplit(':', 1) for x in f[1:] if x[0] not in '@#')}
        shots.append((float(f[0]), {k for k, v in shown.items() if v >= SEEN}))
    if not shots:
        sys.exit(f'{frames}: no pictures')
    gaps = [b[0] - a[0] for a, b in zip(shots, shots[1:])]
    print(f'{len(shots)} pictures, median gap {sorted(gaps)[len(gaps) // 2] * 1000:.0f} ms' if gaps else '')
    for line in open(events, encoding='utf-8'):
        f = line.split(None, 1)
        if len(f) < 2 or f[1].startswith('wait'):
            continue
        at, label = float(f[0]), f[1].strip()
        before = set()
        for t, s in shots:
            if t <= at:
                before = s
        came, went = {}, {}
        for t, s in shots:
            if at < t <= at + within:
                for n in s - before:
                    came.setdefault(n, t - at)
                for n in before - s:
                    went.setdefault(n, t - at)
        parts = [f'{n} in sight +{ms * 1000:.0f} ms' for n, ms in sorted(came.items(), key=lambda x: x[1])]
        parts += [f'{n} gone +{ms * 1000:.0f} ms' for n, ms in sorted(went.items(), key=lambda x: x[1])]
        print(f'{label}: ' + ('; '.join(parts) if parts else '-'))


if __name__ == '__main__':
    if len(sys.argv) >= 4 and sys.argv[1] == 'record':
        fps = float(sys.argv[5]) if len(sys.argv) > 5 and sys.argv[4] == '--fps' else 25
        record(sys.argv[2], sys.argv[3], fps)
    elif len(sys.argv) == 5 and sys.argv[1] == 'read':
        read(sys.argv[2], sys.argv[3], sys.argv[4])
    elif len(sys.argv) == 7 and sys.argv[1] == 'read' and sys.argv[5] == '--within':
        read(sys.argv[2], sys.argv[3], sys.argv[4], float(sys.argv[6]))
    else:
        sys.exit(__doc__)
