#!/usr/bin/python3
"""The sync bench's reader (scripts/sync_bench.py) on runs written here: the display's samples, the
recording's timeline, its clock and the driver's events of one run, and what the reader makes of
them."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts'))
import sync_bench  # noqa: E402

T0 = 1000.0  # the wall clock at the recording's first sample
STEP = 0.02  # the sampler's step, 50 a second
MOVIES = [('M', 'm', 'm~b'), ('N', 'n', 'n~b')]


def write_run(folder, pictures, tones, events, gaps=()):
    """A run in folder: pictures [(from, to, colour or None)] sampled every STEP except within the
    gaps [(from, to)], tones [(onset, end, name)] in seconds into the recording, events [(at, step)];
    all times in seconds after T0. Returns the run's path less its extensions."""
    run = os.path.join(folder, 'run')
    with open(run + '.frames', 'w', encoding='utf-8') as f:
        for start, end, colour in pictures:
            k = round(start / STEP)
            while k * STEP < end - 1e-9:
                t = k * STEP
                if not any(a < t < b for a, b in gaps):
                    f.write(f'{T0 + t:.6f} @1 #0 ' + (f'{colour}:5120\n' if colour else 'desktop:81920\n'))
                k += 1
    with open(run + '.timeline', 'w', encoding='utf-8') as f:
        f.write('recording run.wav: 30.00 s at 48000 Hz\n'
                '  onset s     end s   dur s      Hz   dBFS  note                   tone\n')
        for on, off, name in tones:
            f.write(f'{on:9.3f} {off:9.3f} {off - on:7.3f}    6000   -8.7                         {name}\n')
        f.write('\nevents (tones beginning within 2 s after each):\n    0.000  start\n')
    with open(run + '.wav.clock', 'w', encoding='utf-8') as f:
        f.write(f't0 {T0:.6f}\nrate 48000\n')
    with open(run + '.events', 'w', encoding='utf-8') as f:
        for at, step in events:
            f.write(f'{T0 + at:.9f} {step}\n')
    return run


class Markers(unittest.TestCase):
    def test_first_appearances_stalled_changes_misses_and_one_sound_to_one_picture(self):
        pictures = [
            (0.0, 1.0, None), (1.0, 2.5, 'm'), (2.5, 4.0, 'm~b'),
            # the sampler stalls from 3.80 to 4.10, the picture changing to m meanwhile
            (4.0, 10.0, 'm'),
            (10.0, 11.0, None), (11.0, 12.5, 'm'),
            # a picture that flickers back for 100 ms: three changes, one change of tone
            (12.5, 12.6, 'm~b'), (12.6, 12.7, 'm'), (12.7, 15.2, 'm~b'),
            # a switch to another screen with the same movie: 100 ms of desktop between the two
            (15.2, 15.3, None), (15.3, 17.0, 'm'),
        ]
        tones = [
            (1.05, 2.55, 'm'), (2.55, 4.0, 'm~b'), (4.0, 5.5, 'm'),
            # a change of tone the picture never shows, then silence
            (5.5, 7.0, 'm~b'),
            # another movie heard and never seen, its tone ending as m's begins
            (9.5, 11.05, 'n'),
            (11.05, 12.55, 'm'), (12.55, 15.25, 'm~b'),
            # the switched-to screen's sound begins 50 ms after the last one's ended
            (15.3, 17.0, 'm'),
        ]
        events = [(0.0, 'start'), (0.05, 'note: front zzz'), (2.0, 'wait 8000'), (10.0, 'show X'),
                  (10.05, 'until front X'), (15.0, 'menu Y')]
        # (step, movie, kind): (offsets in ms, unheard, missed, stalled)
        expected = {
            ('start', 'M', 'first'): ([60], 0, 0, 0),
            ('start', 'M', 'change'): ([60, -100], 0, 1, 1),
            ('start', 'N', 'first'): ([], 0, 1, 0),
            ('show X', 'M', 'first'): ([60], 0, 0, 0),
            ('show X', 'M', 'change'): ([60], 2, 0, 0),
            ('menu Y', 'M', 'first'): ([10], 0, 0, 0),
        }
        with tempfile.TemporaryDirectory() as folder:
            rows = sync_bench.measure(write_run(folder, pictures, tones, events, gaps=[(3.8, 4.1)]), MOVIES)
        got = {k: ([round(x * 1000) for x in r.offsets], r.unheard, r.missed, r.stalled) for k, r in rows.items()}
        self.assertEqual(got, expected)
        self.assertEqual(list(rows), list(expected), 'rows in the order of the steps, first appearances first')

    def test_a_first_appearance_pairs_its_picture_with_its_sound_whatever_their_colours(self):
        # The picture joins the movie in its second span: 1.6 s after the sound began, in the other
        # colour; the sound's first change is paired with no picture change.
        pictures = [(0.0, 2.6, None), (2.6, 4.0, 'm~b')]
        tones = [(1.0, 2.5, 'm'), (2.5, 4.0, 'm~b')]
        with tempfile.TemporaryDirectory() as folder:
            rows = sync_bench.measure(write_run(folder, pictures, tones, [(0.0, 'start')]), MOVIES)
        first = rows['start', 'M', 'first']
        self.assertEqual([round(x * 1000) for x in first.offsets], [-1590])
        self.assertEqual([(p.colour, s.colour) for p, s in first.pairs], [('m~b', 'm')])
        self.assertEqual((rows['start', 'M', 'change'].missed, rows['start', 'M', 'change'].offsets), (1, []))

    def test_a_sound_that_joined_its_movie_mid_span_has_no_first_offset(self):
        # The picture from the movie's first span; the sound only from 3.2 s (a server that came
        # late), in the middle of the second span (or 100 ms into it): no first offset; the start
        # of the span it joined is paired with the picture's change into it (into the first span:
        # with the picture's first appearance), and the changes after it as ever. A movie resumed where it stopped (picture and sound both come in mid-span,
        # together) is paired as its first appearance.
        cases = {
            'joined': ([(0.0, 1.0, None), (1.0, 2.5, 'm'), (2.5, 4.0, 'm~b'), (4.0, 5.5, 'm')],
                       [(3.2, 4.05, 'm~b'), (4.05, 5.5, 'm')], [], 1, [60, 60]),
            'joined near its span start': ([(0.0, 1.0, None), (1.0, 2.5, 'm'), (2.5, 4.0, 'm~b'), (4.0, 5.5, 'm')],
                                           [(2.65, 4.05, 'm~b'), (4.05, 5.5, 'm')], [], 1, [60, 60]),
            'joined in the first span': ([(0.0, 1.0, None), (1.0, 2.5, 'm'), (2.5, 4.0, 'm~b')],
                                         [(1.9, 2.56, 'm'), (2.56, 4.0, 'm~b')], [70], 1, [70]),
            'resumed': ([(0.0, 1.0, None), (1.0, 1.6, 'm~b'), (1.6, 3.1, 'm')],
                        [(1.03, 1.65, 'm~b'), (1.65, 3.1, 'm')], [40], 0, [60]),
        }
        for name, (pictures, tones, first, joined, changes) in cases.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                rows = sync_bench.measure(write_run(folder, pictures, tones, [(0.0, 'start')]), MOVIES)
                got = rows['start', 'M', 'first']
                self.assertEqual(([round(x * 1000) for x in got.offsets], got.joined, got.unheard),
                                 (first, joined, 0))
                self.assertEqual([round(x * 1000) for x in rows['start', 'M', 'change'].offsets], changes)


def loop_run(folder, seconds):
    """A loop of 1.5 s spans shown for that long from 1 s after the show, its sound 50 ms late at
    first and slipping 10 ms a minute earlier."""
    span, start = 1.5, 1.0
    pictures = [(0.0, start, None)]
    tones = []
    for k in range(int(seconds / span)):
        at = start + k * span
        colour = 'm' if k % 2 == 0 else 'm~b'
        pictures.append((at, at + span, colour))
        heard = at + 0.050 - 0.010 * (k * span / 60)
        tones.append((heard, heard + span, colour))
    return write_run(folder, pictures, tones, [(0.0, 'show fexian1')])


class LongLoop(unittest.TestCase):
    def test_the_tenth_minute_is_told_from_the_first(self):
        with tempfile.TemporaryDirectory() as folder:
            rows = sync_bench.measure(loop_run(folder, 630), MOVIES)
        [(step, movie, per)] = sync_bench.drift(rows)
        self.assertEqual((step, movie), ('show fexian1', 'M'))
        first, tenth = (sync_bench.statistics.median(per[m]) for m in (0, 9))
        # Minute 0's middle is 30 s in (5 ms slipped); a picture marker lies half a sample before the
        # sample that shows it (10 ms).
        self.assertAlmostEqual(first, 0.055, delta=0.003)
        self.assertAlmostEqual(tenth - first, -0.090, delta=0.003)
        self.assertEqual(len(per), 11)

    def test_a_loop_shown_nine_minutes_has_no_tenth_minute(self):
        with tempfile.TemporaryDirectory() as folder:
            rows = sync_bench.measure(loop_run(folder, 530), MOVIES)
        self.assertEqual(sync_bench.drift(rows), [])


if __name__ == '__main__':
    unittest.main()
