#!/usr/bin/python3
"""The figures of scripts/sync-bench.sh, read again from its OUTDIR:

  sync_bench.py OUTDIR

Each marked movie (OUTDIR/marked.txt, quizhost-tones marked: NAME and NAME~b, a colour and a tone
each) changes its colour and its tone at the same frame. In every run (OUTDIR/runs.txt: "NAME
LOAD1 LOAD5 LOAD15 LOAD1 LOAD5 LOAD15 BUSY", NAME is PATH-LOAD-N) a marker is

  picture  a change from one of the movie's colours to its other one on the display (frames.py,
           3,200 pixels of it in sight, the sample before showing the other colour no more than
           250 ms earlier): the time halfway between the two samples
  sound    the onset of the new colour's tone in the recording (RUN.timeline, quizhost-tones read)
           where the movie's other tone ended within 80 ms of it: a change of tone, not a tone
           starting after silence or going on after a gap

both on the wall clock: the samples' own times, the recording's by RUN.wav.clock. Each picture
marker is paired with the nearest sound marker of its tone within 1.4 s (the same tone comes back
every two spans, 3 s, so the nearest within half that is the one): the offset is the sound's time less the picture's (positive: the sound is late). A
picture marker with none is "unheard". Markers are grouped by the step they follow in the run's
events (the start of the program: the splash's opening; a show; a menu). Printed: per run, each
movie and step with its markers' offsets; then per path, step, movie and load over the runs: the
median, min and max, the count, and how many lie within -45..+125 ms (the aim on idle cores) and
-90..+185 ms (on stressed cores, for 9 markers in 10).
"""
import os
import statistics
import sys

from movie_bench import pad

SEEN = 200  # frames.py: a movie is in sight from 200 sampled pixels
JOIN = 0.25  # the most time between two samples that show a change of colour
ENDED = 0.08  # the most time between one tone's end and the other's onset at a change of tone
PAIR = 1.4  # the farthest a picture marker's sound marker is looked for: under half a cycle
IDLE = (-0.045, 0.125)
STRESSED = (-0.090, 0.185)
QUIET = ('wait', 'note:', 'mark', 'until')


def read_table(path):
    """[(movie, name_a, name_b)] from the marked table, in its order."""
    names = []
    for line in open(path, encoding='utf-8'):
        f = line.split()
        if len(f) >= 4 and not line.startswith('#'):
            names.append(f[1])
    return [(n, n, n + '~b') for n in names if n + '~b' in names]


def read_frames(path):
    shots = []
    for line in open(path, encoding='utf-8'):
        f = line.split()
        if f:
            seen = {k for k, v in (x.rsplit(':', 1) for x in f[1:] if x[0] not in '@#') if int(v) >= SEEN}
            shots.append((float(f[0]), seen))
    return shots


def read_segments(path):
    """The tones' segments, name -> [(on, off)], in seconds into the recording."""
    segments, part = {}, False
    for line in open(path, encoding='utf-8'):
        if line.startswith('  onset s'):
            part = True
            continue
        if line.startswith('events (') or line.startswith('check '):
            break
        f = line.split()
        if part and len(f) >= 6:
            segments.setdefault(f[-1], []).append((float(f[0]), float(f[1])))
    return segments


def read_clock(path):
    """A function from seconds into the recording to the wall clock (quizhost-tones record)."""
    rate, marks, t0 = 48000, [], 0.0
    for line in open(path, encoding='utf-8'):
        f = line.split()
        if len(f) == 2 and f[0] == 't0':
            t0 = float(f[1])
        elif len(f) == 2 and f[0] == 'rate':
            rate = int(f[1])
        elif len(f) == 2:
            marks.append((int(f[0]), float(f[1])))

    def wall(s):
        for n, t in marks:
            if s * rate <= n:
                return s + t
        return s + (marks[-1][1] if marks else t0)
    return wall


def read_steps(path):
    steps = []
    for line in open(path, encoding='utf-8'):
        f = line.rstrip('\n').split(' ', 1)
        if len(f) == 2 and not f[1].startswith(QUIET):
            steps.append((float(f[0]), f[1]))
    return steps


def picture_markers(shots, a, b):
    """[(time, colour, sampler step)]: each change between the movie's two colours in sight."""
    out, last = [], None
    for t, seen in shots:
        has = [c for c in (a, b) if c in seen]
        if len(has) != 1:
            continue
        c = has[0]
        if last and last[0] != c and t - last[1] <= JOIN:
            out.append(((t + last[1]) / 2, c, t - last[1]))
        last = (c, t)
    return out


def sound_markers(segments, a, b, wall):
    """{colour: [time]}: each onset of a tone where the movie's other tone has just ended."""
    out = {}
    for c, other in ((a, b), (b, a)):
        ends = [off for _, off in segments.get(other, [])]
        out[c] = sorted(wall(on) for on, _ in segments.get(c, []) if any(abs(on - e) <= ENDED for e in ends))
    return out


def measure(run, movies):
    """{(step, movie): ([offset], unheard, [sampler step])} of one run: the sampler's step, the time
    between the two samples a picture marker lies between, is how far its time may be off."""
    shots = read_frames(f'{run}.frames')
    segments = read_segments(f'{run}.timeline')
    wall = read_clock(f'{run}.wav.clock')
    steps = read_steps(f'{run}.events')
    got = {}
    for movie, a, b in movies:
        heard = sound_markers(segments, a, b, wall)
        for t, c, gap in picture_markers(shots, a, b):
            step = next((label for at, label in reversed(steps) if at <= t), '-')
            offsets, unheard, gaps = got.setdefault((step, movie), ([], [0], []))
            near = min(heard[c], key=lambda s: abs(s - t), default=None)
            if near is not None and abs(near - t) <= PAIR:
                offsets.append(near - t)
                gaps.append(gap)
            else:
                unheard[0] += 1
    return {k: (v[0], v[1][0], v[2]) for k, v in got.items()}


def within(xs, span):
    return sum(1 for x in xs if span[0] <= x <= span[1])


def summary(xs):
    if not xs:
        return '-'
    return f'{statistics.median(xs) * 1000:+.0f} ({min(xs) * 1000:+.0f} to {max(xs) * 1000:+.0f})'


def main(out):
    movies = read_table(os.path.join(out, 'marked.txt'))
    loads = {}
    for line in open(os.path.join(out, 'runs.txt'), encoding='utf-8'):
        f = line.split()
        if len(f) >= 7:
            loads[f[0]] = f'{f[1]}→{f[4]}' + (f' {f[7]}%' if len(f) >= 8 else '')
    table = {}
    print('per run: the offsets of each movie after each step, sound less picture in ms (+: sound late);'
          ' "unheard": picture markers with no change of tone within 1.4 s; "step": the longest time'
          ' between the two samples a marker lies between (ms)')
    print(f'{"run":<16} {"load, busy":<17} {"after the step":<22} {"movie":<8} {"n":>3} '
          f'{"median (min to max)":>24} unheard step  offsets')
    for name in loads:
        path, load, _ = name.rsplit('-', 2)
        try:
            rows = measure(os.path.join(out, 'runs', name), movies)
        except (OSError, ValueError, IndexError) as e:
            print(f'{name:<16} {loads[name]:<17} unreadable: {e}')
            continue
        for (step, movie), (offsets, unheard, gaps) in rows.items():
            print(f'{name:<16} {loads[name]:<17} {pad(step, 22)} {pad(movie, 8)} {len(offsets):>3} '
                  f'{summary(offsets):>24} {unheard:>7} {max(gaps, default=0) * 1000:>4.0f}  '
                  + ' '.join(f'{x * 1000:+.0f}' for x in offsets))
            entry = table.setdefault((path, step, movie, load), [[], 0, 0, []])
            entry[0] += offsets
            entry[1] += unheard
            entry[2] += 1
            entry[3].append(loads[name].split()[0])
    print('\nper path, step, movie and load over the runs: offsets in ms (+: sound late); within the aims'
          ' -45..+125 (idle) and -90..+185 (stressed, 9 in 10)')
    print(f'{"path":<7} {"after the step":<22} {"movie":<8} {"load":<7} {"runs":>4} {"markers":>7} '
          f'{"median (min to max)":>24} {"-45..+125":>10} {"-90..+185":>10} unheard  load averages')
    # In the order the runs showed them, idle before stress.
    order = {k: i for i, k in enumerate(dict.fromkeys(k[:3] for k in table))}
    for (path, step, movie, load), (xs, unheard, runs, lv) in sorted(table.items(),
                                                                     key=lambda kv: (order[kv[0][:3]], kv[0][3])):
        n = len(xs)
        print(f'{path:<7} {pad(step, 22)} {pad(movie, 8)} {load:<7} {runs:>4} {n:>7} {summary(xs):>24} '
              f'{f"{within(xs, IDLE)}/{n}":>10} {f"{within(xs, STRESSED)}/{n}":>10} {unheard:>7}  {" ".join(lv)}')


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
