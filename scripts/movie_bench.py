#!/usr/bin/python3
"""The figures of scripts/movie-bench.sh, read again from its OUTDIR:

  movie_bench.py OUTDIR

For each run (OUTDIR/runs.txt: "NAME LOAD1 LOAD5 LOAD15 LOAD1 LOAD5 LOAD15 BUSY", the load averages
as the run began and ended and how busy its cores were in the second before it, percent; NAME is
PATH-LOAD-N) and each "# figure: LABEL:SOUND:PICTURE:WHAT" line of
its path's step file (scripts/movie-bench/PATH.steps), after the step whose line is LABEL:

  sound    the first onset of tone SOUND in the recording (RUN.timeline); "on" when there is none
           but the tone sounded at the step and went on through it, "-" when SOUND is "-"
  picture  the first picture with another window in front than at the step in which PICTURE's
           colour is in sight (3,200 pixels of it, frames.py), after one of that window without
           it; "*" where the colour never left sight: the first picture of the new window with
           other pixels than the last of the window before
  gap      picture less sound

each looked for until the next step that shows or clicks something ("never" when it did not come
by then: "never (10.0 s)" says how long it was looked for). Times in ms after the step; "±" is the
time between the picture found and the one before it (the sampler's step there). Then, per path,
load and figure, the median and range over the runs.
"""
import os
import re
import statistics
import sys
import unicodedata

SEEN = 200  # frames.py: a movie is in sight from 200 sampled pixels
QUIET = ('wait', 'note:', 'mark', 'until')


def figures_of(steps):
    out = []
    for line in open(steps, encoding='utf-8'):
        if line.startswith('# figure: '):
            label, sound, picture, what = line[len('# figure: '):].rstrip('\n').split(':', 3)
            out.append((label, sound, picture, what))
    return out


def read_events(path):
    events = []
    for line in open(path, encoding='utf-8'):
        f = line.rstrip('\n').split(' ', 1)
        if len(f) == 2:
            events.append((float(f[0]), f[1]))
    return events


def read_timeline(path):
    """The tones' segments (name -> [(on, off)]) and the events' times, both in recording seconds."""
    segments, placed, part = {}, [], 0
    for line in open(path, encoding='utf-8'):
        if line.startswith('  onset s'):
            part = 1
            continue
        if line.startswith('events ('):
            part = 2
            continue
        f = line.split()
        if part == 1 and len(f) >= 6:
            segments.setdefault(f[-1], []).append((float(f[0]), float(f[1])))
        elif part == 2 and f and re.match(r'^\s*-?\d+\.\d+  ', line):
            placed.append((float(f[0]), line.split(None, 1)[1].rstrip('\n')))
    return segments, placed


def read_frames(path):
    shots = []
    for line in open(path, encoding='utf-8'):
        f = line.split()
        if not f:
            continue
        front = next((int(x[1:]) for x in f[1:] if x.startswith('@')), 0)
        crc = next((x[1:] for x in f[1:] if x.startswith('#')), '')
        seen = {k for k, v in (x.rsplit(':', 1) for x in f[1:] if x[0] not in '@#') if int(v) >= SEEN}
        shots.append((float(f[0]), front, crc, seen))
    return shots


def measure(run, steps_dir):
    """[(what, sound, picture, kept, looked, step, at)] of one run, at: the step's wall-clock time;
    None where a figure did not come."""
    path = os.path.basename(run).split('-')[0]
    events = read_events(f'{run}.events')
    segments, placed = read_timeline(f'{run}.timeline')
    shots = read_frames(f'{run}.frames')
    # The recording's events are the events file's without its waits, in the same order.
    at_rec, k = {}, 0
    for j, e in enumerate(events):
        if e[1].startswith('wait'):
            continue
        while k < len(placed) and placed[k][1] != e[1]:
            k += 1
        if k < len(placed):
            at_rec[j] = placed[k][0]
            k += 1
    rows = []
    for label, sound, picture, what in figures_of(os.path.join(steps_dir, path + '.steps')):
        i = next((j for j, e in enumerate(events) if e[1] == label), None)
        if i is None:
            rows.append((what, None, None, False, None, 0, None))
            continue
        at = events[i][0]
        end = next((e[0] for e in events[i + 1:] if not e[1].startswith(QUIET)), shots[-1][0] if shots else at)
        # The window in front at the step, and its last picture before another window came.
        before, old = 0, ''
        for t, front, crc, _ in shots:
            if t <= at:
                before, old = front, crc
            elif front == before:
                old = crc
            else:
                break
        # Over a window not yet painted the display shows the window before's pixels (frames.py).
        # A movie whose colour was not in sight then is in sight with its colour on the new
        # window. One whose colour was (the same backdrop at a stake switch) is in sight with its
        # colour after a picture of the new window without it; where the colour never left, the
        # first picture of the new window with other pixels counts (marked *).
        there = next((picture in seen for t, front, crc, seen in reversed(shots) if t <= at), False)
        pic = held = None
        step = held_step = 0
        absent = False
        last = at
        for t, front, crc, seen in shots:
            if t <= at:
                last = t
                continue
            if t > end:
                break
            if front != before:
                if picture not in seen:
                    absent = True
                elif absent or not there:
                    pic, step = t - at, t - last
                    break
                elif held is None and crc != old:
                    held, held_step = t - at, t - last
            last = t
        kept = pic is None and not absent and held is not None
        if kept:
            pic, step = held, held_step
        heard = None
        if sound == '-':
            heard = '-'
        elif i in at_rec:
            rec_at = at_rec[i]
            rec_end = rec_at + (end - at)
            tone = sorted(segments.get(sound, []))
            heard = next((on - rec_at for on, _ in tone if rec_at - 0.05 <= on < rec_end), None)
            if heard is None and any(on < rec_at - 0.05 < off for on, off in tone):
                heard = 'on'
        rows.append((what, heard, pic, kept, end - at, step, at))
    return rows


def pad(text, width):
    """The text filled out to a width in columns (a Chinese character takes two)."""
    return text + ' ' * max(0, width - sum(2 if unicodedata.east_asian_width(c) in 'WF' else 1 for c in text))


def ms(x):
    return f'+{x * 1000:.0f}' if isinstance(x, float) else (x if isinstance(x, str) else 'never')


def main(out):
    here = os.path.dirname(os.path.abspath(__file__))
    steps_dir = os.path.join(here, 'movie-bench')
    loads = {}
    for line in open(os.path.join(out, 'runs.txt'), encoding='utf-8'):
        f = line.split()
        if len(f) >= 7:
            loads[f[0]] = f'{f[1]}→{f[4]}' + (f' {f[7]}%' if len(f) >= 8 else '')
    table = {}
    print(f'{"run":<16} {"load, busy":<17} {"change of screen":<46} {"sound":>7} {"picture":>15} {"±":>4} {"gap":>7}')
    for name in loads:
        path, load, n = name.rsplit('-', 2)
        try:
            rows = measure(os.path.join(out, 'runs', name), steps_dir)
        except (OSError, ValueError, IndexError) as e:
            print(f'{name:<16} {loads[name]:<17} unreadable: {e}')
            continue
        for what, heard, pic, kept, looked, step, _ in rows:
            gap = pic - heard if isinstance(pic, float) and isinstance(heard, float) else None
            shown_pic = ms(pic) + '*' * kept if pic is not None else f'never ({looked:.1f} s)' if looked else 'no step'
            print(f'{name:<16} {loads[name]:<17} {pad(what, 46)} {ms(heard):>7} {shown_pic:>15} '
                  f'{step * 1000:>4.0f} {(f"{gap * 1000:+.0f}" if gap is not None else "-"):>7}')
            table.setdefault((path, what, load), []).append((heard, pic, gap, kept))
    print('\nper path and load, over the runs: median (min-max) ms; "never": not in sight before the next step,'
          ' "*": the colour never left sight, "on": the tone went on through the step')
    print(f'{"change of screen":<46} {"load":<7} {"runs":>4} {"sound":>18} {"picture":>20} {"gap":>18} never {"*":>4}')

    def spread(xs):
        xs = [x for x in xs if isinstance(x, float)]
        if not xs:
            return '-'
        return f'{statistics.median(xs) * 1000:.0f} ({min(xs) * 1000:.0f}-{max(xs) * 1000:.0f})'
    # In the order of the step files' figures, idle before stress.
    order = {k: i for i, k in enumerate(dict.fromkeys((p, w) for p, w, _ in table))}
    for (path, what, load), got in sorted(table.items(), key=lambda kv: (order[kv[0][:2]], kv[0][2])):
        never = sum(1 for _, p, _, _ in got if p is None)
        kept = sum(1 for *_, k in got if k)
        sounds = [h for h, *_ in got]
        on = sum(1 for h in sounds if h == 'on')
        shown = spread(sounds) if any(isinstance(h, float) for h in sounds) else (ms(sounds[0]) if sounds else '-')
        if on and shown != 'on':
            shown += f', on {on}'
        print(f'{pad(what, 46)} {load:<7} {len(got):>4} {shown:>18} {spread([p for _, p, _, _ in got]):>20} '
              f'{spread([g for _, _, g, _ in got]):>18} {never:>5} {kept:>4}')


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
