#!/usr/bin/python3
"""The figures of scripts/sync-bench.sh, read again from its OUTDIR:

  sync_bench.py OUTDIR

Each marked movie (OUTDIR/marked.txt, quizhost-tones marked: NAME and NAME~b, a colour and a tone
each) changes its colour and its tone at the same frame. In every run (OUTDIR/runs.txt: "NAME
LOAD1 LOAD5 LOAD15 LOAD1 LOAD5 LOAD15 BUSY", NAME is PATH-LOAD-N) the display's samples
(frames.py: one of the movie's colours in sight from 3,200 of its pixels; a sample showing both is
passed over) and the recording (RUN.timeline, quizhost-tones read) give two kinds of marker:

  appearance  picture: one of the movie's colours in sight after a sample with neither; sound:
              the onset of one of its tones after silence or another movie's tone (none of its
              own tones ended within 30 ms before)
  change      picture: one of its colours in the sample after one with the other; sound: the
              onset of one of its tones where its other tone ended within 30 ms

A picture marker's time is halfway between the sample that shows it and the sample before, unless
those lie more than 250 ms apart: then the sampler or the display stalled between them, and the
marker is the time the new colour was first seen ("stalled"). Both on the wall clock: the samples'
own times, the recording's by RUN.wav.clock. Markers are grouped by the step they follow in the
run's events (the start of the program: the splash's opening; a show; a menu) into two rows a
movie:

  first   the movie's first appearance in sight after the step, paired with the first
          appearance of its sound after the same step when they lie within 5 s of each other;
          their colours may differ when one side never showed the movie's first span; a sound
          that came half a second or more after its picture and began in the middle of a span
          (its first run, up to a change of tone, short of a span) "joined" its movie where it
          stood (a voice that came in once a sound server came): its onset is no marker, and
          the start of the span it joined is, paired with the picture's first appearance (the
          first span) or with its change into that span
  change  each picture change paired with the sound change of its colour nearest to it within
          1.4 s, one to one, nearest pairs first (the same tone comes back every two spans, 3 s)

The offset is the sound's time less the picture's (positive: the sound is late). A picture marker
left alone is "unheard"; a sound marker left alone is "missed": a change of tone (or a start of
sound) the display did not show. Printed: per run, each movie and step with its offsets; per path,
step, movie, kind and load over the runs: the median, min and max, the counts, and how many lie
within -45..+125 ms and -90..+185 ms; per path and load, its offsets against the aim (idle: every
one within -45..+125; stressed: 9 in 10 within -90..+185), its unheard and missed markers beside
them (a movie that ends shows a change its sound, behind the picture, never plays). Where a movie's
changes go on 10 minutes after its first appearance (a long loop), the median offset of each
minute since, and the tenth minute less the first (aim: within 20 ms). The sound server the runs
played to (OUTDIR/server) heads the figures.
"""
import collections
import os
import statistics
import sys

from movie_bench import pad

SEEN = 200  # frames.py: a movie is in sight from 200 sampled pixels
JOIN = 0.25  # the most time between two samples around a marker before it counts as stalled
ENDED = 0.03  # the most time between one tone's end and the other's onset at a change of tone (a
# loop's tones abut; a screen switched to starts its movie's sound 40 ms and more after the last)
SPAN = 1.5  # a marked movie's span: its colour and its tone change every 1.5 s (quizhost-tones marked)
JOINED = 0.01  # a first run this much shorter than a span began in the middle of it
LATE_JOIN = 0.5  # a first sound this long after its picture came and cut short joined its movie
PAIR = 1.4  # the farthest a change's sound marker is looked for: under half a cycle
FIRST = 5.0  # the farthest apart a first appearance's picture and sound are paired (a late server's
# sound comes some 4 s after the opening's picture)
IDLE = (-0.045, 0.125)
STRESSED = (-0.090, 0.185)
STRESSED_SHARE = 0.9
DRIFT = 0.020  # the most the tenth minute's median may stand from the first's
QUIET = ('wait', 'note:', 'mark', 'until')

# run: for an appearance, the time from it to the movie's first change after it (None: it ended
# otherwise, or the recording or the samples did)
Marker = collections.namedtuple('Marker', 'time colour gap stalled run', defaults=(0.0, False, None))


def lines(path):
    with open(path, encoding='utf-8') as f:
        return f.read().splitlines()


def read_table(path):
    """[(movie, name_a, name_b)] from the marked table, in its order."""
    names = []
    for line in lines(path):
        f = line.split()
        if len(f) >= 4 and not line.startswith('#'):
            names.append(f[1])
    return [(n, n, n + '~b') for n in names if n + '~b' in names]


def read_frames(path):
    shots = []
    for line in lines(path):
        f = line.split()
        if f:
            seen = {k for k, v in (x.rsplit(':', 1) for x in f[1:] if x[0] not in '@#') if int(v) >= SEEN}
            shots.append((float(f[0]), seen))
    return shots


def read_segments(path):
    """The tones' segments, name -> [(on, off)], in seconds into the recording."""
    segments, part = {}, False
    for line in lines(path):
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
    for line in lines(path):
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
    for line in lines(path):
        f = line.rstrip('\n').split(' ', 1)
        if len(f) == 2 and not f[1].startswith(QUIET):
            steps.append((float(f[0]), f[1]))
    return steps


def picture_markers(shots, a, b):
    """([appearance], [change]) of the movie on the display, as Markers."""
    appear, change = [], []
    last = None  # (colour or None, time) of the last sample with one colour of the movie or none
    running = None  # the index in appear of the appearance whose first run goes on
    for t, seen in shots:
        has = [c for c in (a, b) if c in seen]
        if len(has) == 2:
            continue
        c = has[0] if has else None
        if c and (last is None or last[0] != c):
            gap = t - last[1] if last else 0.0
            at = t if last is None or gap > JOIN else (t + last[1]) / 2
            if last is None or last[0] is None:
                appear.append(Marker(at, c, gap, gap > JOIN))
                running = len(appear) - 1
            else:
                change.append(Marker(at, c, gap, gap > JOIN))
                if running is not None:
                    appear[running] = appear[running]._replace(run=at - appear[running].time)
                running = None
        elif not c:
            running = None
        last = (c, t)
    return appear, change


def sound_markers(segments, a, b, wall):
    """([appearance], [change]) of the movie's tones in the recording, as Markers."""
    tones = sorted((on, off, c) for c in (a, b) for on, off in segments.get(c, []))
    appear, change = [], []
    for on, off, c in tones:
        ended = [d for o, off, d in tones if o < on and abs(on - off) <= ENDED]
        if not ended:
            changes = any(d != c and abs(o - off) <= ENDED for o, _, d in tones)
            appear.append(Marker(wall(on), c, run=off - on if changes else None))
        elif c not in ended:
            change.append(Marker(wall(on), c))
    return appear, change


def joined(picture, sound):
    """Whether a movie's first sound after a step joined it where it stood, long after its picture
    came (a voice that came in once a sound server came): its first run, up to a change of tone,
    is short of a span, and it came LATE_JOIN or more after the picture's first appearance, further
    than any start heard with its picture stands from it. Its onset is no marker; the start of the
    span it joined (SPAN less its run before the onset) is one."""
    if sound.run is None or sound.run >= SPAN - JOINED or picture is None:
        return False
    return sound.time - picture.time >= LATE_JOIN


def pair(pictures, sounds, reach, same_colour=True):
    """Pairs picture and sound markers one to one, the nearest pair first, no farther than reach
    apart: ([(picture, sound)], [picture left], [sound left])."""
    near = sorted((abs(s.time - p.time), i, j) for i, p in enumerate(pictures) for j, s in enumerate(sounds)
                  if abs(s.time - p.time) <= reach and (s.colour == p.colour or not same_colour))
    used_p, used_s, pairs = set(), set(), []
    for _, i, j in near:
        if i not in used_p and j not in used_s:
            used_p.add(i)
            used_s.add(j)
            pairs.append((pictures[i], sounds[j]))
    return (sorted(pairs), [p for i, p in enumerate(pictures) if i not in used_p],
            [s for j, s in enumerate(sounds) if j not in used_s])


class Row:
    """One movie's markers of one kind after one step: offsets, markers left alone on either side,
    the stalled ones, the sampler's steps around them, and the pairs themselves."""

    def __init__(self):
        self.offsets, self.unheard, self.missed, self.stalled, self.gaps, self.pairs = [], 0, 0, 0, [], []
        self.joined = 0

    def add(self, other):
        self.offsets += other.offsets
        self.unheard += other.unheard
        self.missed += other.missed
        self.stalled += other.stalled
        self.gaps += other.gaps
        self.joined += other.joined


def measure(run, movies):
    """{(step, movie, 'first' or 'change'): Row} of one run."""
    shots = read_frames(f'{run}.frames')
    segments = read_segments(f'{run}.timeline')
    wall = read_clock(f'{run}.wav.clock')
    steps = read_steps(f'{run}.events')

    def step_at(t):
        return next((i for i in range(len(steps) - 1, -1, -1) if steps[i][0] <= t), None)

    got = {}

    def row(i, m, kind):
        return got.setdefault((-1 if i is None else i, m, kind), Row())

    for m, (movie, a, b) in enumerate(movies):
        seen_appear, seen_change = picture_markers(shots, a, b)
        heard_appear, heard_change = sound_markers(segments, a, b, wall)
        # The first appearance on each side after each step, before the next.
        for i in sorted({step_at(x.time) for x in seen_appear + heard_appear} - {None}):
            p = [x for x in seen_appear if step_at(x.time) == i][:1]
            s = [x for x in heard_appear if step_at(x.time) == i][:1]
            # A sound that joined its movie mid-span: the start of the span it joined is paired
            # with the picture's first appearance when it is the first span, else with the
            # picture's change into it.
            if p and s and joined(p[0], s[0]):
                row(i, m, 'first').joined += 1
                start = s[0]._replace(time=s[0].time - (SPAN - s[0].run), run=None)
                if start.colour == p[0].colour and abs(start.time - p[0].time) <= PAIR:
                    record(row(i, m, 'first'), [(p[0], start)], [], [])
                else:
                    heard_change.append(start)
                continue
            record(row(i, m, 'first'), *pair(p, s, FIRST, same_colour=False))
        pairs, unheard, missed = pair(seen_change, heard_change, PAIR)
        for p, s in pairs:
            record(row(step_at(p.time), m, 'change'), [(p, s)], [], [])
        for p in unheard:
            record(row(step_at(p.time), m, 'change'), [], [p], [])
        for s in missed:
            record(row(step_at(s.time), m, 'change'), [], [], [s])
    # In the order of the steps, then of the table; a movie's first appearance before its changes.
    return {(steps[i][1] if i >= 0 else '-', movies[m][0], kind): got[i, m, kind]
            for i, m, kind in sorted(got, key=lambda k: (k[0], k[1], k[2] != 'first'))}


def record(r, pairs, unheard, missed):
    for p, s in pairs:
        r.offsets.append(s.time - p.time)
        r.gaps.append(p.gap)
        r.stalled += p.stalled
        r.pairs.append((p, s))
    r.unheard += len(unheard)
    r.missed += len(missed)


def minutes(r, origin):
    """{minute since origin (0 is the first): [offset]} of a row's pairs."""
    out = {}
    for p, s in r.pairs:
        out.setdefault(int((p.time - origin) // 60), []).append(s.time - p.time)
    return out


def drift(rows):
    """[(step, movie, {minute: [offset]})] of the movies whose changes went on into a tenth minute
    after their first appearance (or first change) after a step."""
    out = []
    for (step, movie, kind), r in rows.items():
        if kind != 'change' or not r.pairs:
            continue
        first = rows.get((step, movie, 'first'))
        origin = first.pairs[0][0].time if first and first.pairs else min(p.time for p, _ in r.pairs)
        per = minutes(r, origin)
        if 9 in per:
            out.append((step, movie, per))
    return out


def within(xs, span):
    return sum(1 for x in xs if span[0] <= x <= span[1])


def ms(x):
    # Rounded before the sign is written: under half a millisecond below 0 prints +0, not -0.
    return f'{round(x * 1000):+d}'


def summary(xs):
    if not xs:
        return '-'
    return f'{ms(statistics.median(xs))} ({ms(min(xs))} to {ms(max(xs))})'


def aim(load, offsets):
    """How the offsets of one path and load stand against the aim of their load."""
    n = len(offsets)
    if load == 'stress':
        k = within(offsets, STRESSED)
        met = n and k >= STRESSED_SHARE * n
        return f'{k}/{n} within -90..+185 ({100 * k / max(n, 1):.1f} %, aim 90 %): ' + ('met' if met else 'not met')
    k = within(offsets, IDLE)
    return f'{k}/{n} within -45..+125 (aim: all): ' + ('met' if n and k == n else 'not met')


def offsets_text(r):
    if len(r.offsets) <= 30:
        return ' '.join(ms(x) for x in r.offsets)
    return f'{len(r.offsets)} offsets; per minute below'


def colours_text(r, kind):
    """For a first appearance whose picture and sound began in different colours, which."""
    return ''.join(f'  (picture {p.colour}, sound {s.colour})' for p, s in r.pairs if kind == 'first' and p.colour != s.colour)


def main(out):
    movies = read_table(os.path.join(out, 'marked.txt'))
    try:
        server = ' '.join(lines(os.path.join(out, 'server')))
    except OSError:
        server = 'not written'
    print(f'sound server: {server}')
    loads = {}
    for line in lines(os.path.join(out, 'runs.txt')):
        f = line.split()
        if len(f) >= 7:
            loads[f[0]] = f'{f[1]}→{f[4]}' + (f' {f[7]}%' if len(f) >= 8 else '')
    table, drifts = {}, []
    print('per run: the offsets of each movie after each step, sound less picture in ms (+: sound late);'
          ' "first": its first appearance, "change": its changes of colour; "unheard": picture markers with no'
          ' sound marker, "missed": sound markers with no picture marker; "stalled": picture markers whose two'
          ' samples lay over 250 ms apart; "joined": first sounds that came in mid-span half a second or more after'
          ' their picture (a voice that joined its movie once a sound server came: the span it joined is paired);'
          ' "step": the'
          ' longest time between the two samples around a marker (ms)')
    print(f'{"run":<16} {"load, busy":<17} {"after the step":<26} {"movie":<8} {"kind":<6} {"n":>3} '
          f'{"median (min to max)":>24} unheard missed stalled joined step  offsets')
    for name in loads:
        path, load, _ = name.rsplit('-', 2)
        try:
            rows = measure(os.path.join(out, 'runs', name), movies)
        except (OSError, ValueError, IndexError) as e:
            print(f'{name:<16} {loads[name]:<17} unreadable: {e}')
            continue
        for (step, movie, kind), r in rows.items():
            print(f'{name:<16} {loads[name]:<17} {pad(step, 26)} {pad(movie, 8)} {kind:<6} {len(r.offsets):>3} '
                  f'{summary(r.offsets):>24} {r.unheard:>7} {r.missed:>6} {r.stalled:>7} {r.joined:>6} '
                  f'{max(r.gaps, default=0) * 1000:>4.0f}  {offsets_text(r)}{colours_text(r, kind)}')
            entry = table.setdefault((path, step, movie, kind, load), [Row(), 0, []])
            entry[0].add(r)
            entry[1] += 1
            entry[2].append(loads[name].split()[0])
        drifts += [(name, *d) for d in drift(rows)]
    print('\nper path, step, movie, kind and load over the runs: offsets in ms (+: sound late); within'
          ' -45..+125 (the aim idle) and -90..+185 (the aim stressed, 9 in 10)')
    print(f'{"path":<7} {"after the step":<26} {"movie":<8} {"kind":<6} {"load":<7} {"runs":>4} {"markers":>7} '
          f'{"median (min to max)":>24} {"-45..+125":>10} {"-90..+185":>10} unheard missed stalled joined  load averages')
    # In the order the runs showed them, idle before stress.
    order = {k: i for i, k in enumerate(dict.fromkeys(k[:4] for k in table))}
    totals = {}
    for (path, step, movie, kind, load), (r, runs, lv) in sorted(table.items(),
                                                                 key=lambda kv: (order[kv[0][:4]], kv[0][4])):
        n = len(r.offsets)
        print(f'{path:<7} {pad(step, 26)} {pad(movie, 8)} {kind:<6} {load:<7} {runs:>4} {n:>7} '
              f'{summary(r.offsets):>24} {f"{within(r.offsets, IDLE)}/{n}":>10} '
              f'{f"{within(r.offsets, STRESSED)}/{n}":>10} {r.unheard:>7} {r.missed:>6} {r.stalled:>7} {r.joined:>6}  {" ".join(lv)}')
        totals.setdefault((path, load), Row()).add(r)
    print('\nper path and load, the offsets against the aim; beside them the markers left alone:')
    for (path, load), r in totals.items():
        print(f'{path:<7} {load:<7} {aim(load, r.offsets)}; {r.unheard} unheard, {r.missed} missed'
              f' ({r.stalled} stalled), {r.joined} joined')
    if drifts:
        print('\nlong loops: the median offset (ms) of each minute since the movie\'s first appearance after'
              ' the step; the tenth minute less the first (aim: within 20 ms)')
        for name, step, movie, per in drifts:
            first, tenth = statistics.median(per.get(0, [0])), statistics.median(per[9])
            print(f'{name:<16} {pad(step, 26)} {pad(movie, 8)} minute 1 {summary(per.get(0, []))}, minute 10 '
                  f'{summary(per[9])}: {ms(tenth - first)} ms, '
                  + ('met' if 0 in per and abs(tenth - first) <= DRIFT else 'not met'))
            print(f'{"":<16} per minute: ' + ' '.join(ms(statistics.median(per[m])) if m in per else '-'
                                                       for m in range(max(per) + 1)))


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
