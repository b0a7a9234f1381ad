#!/usr/bin/python3
"""The web engine's own trace of a run, through its remote debugging port (the program started
with QTWEBENGINE_REMOTE_DEBUGGING=127.0.0.1:PORT): Chromium's trace events of every engine process
(the renderer's threads, the browser's, the compositor's), as chrome://tracing and Perfetto read
them.

  engine-trace.py record PORT OUT [CATEGORIES]
      waits for the port (a minute at most), starts the trace and writes "started EPOCH MONOTONIC"
      to OUT.clock; on SIGTERM or SIGINT ends it and writes the trace to OUT (JSON) and
      "ended EPOCH MONOTONIC" to OUT.clock. CATEGORIES: comma-separated (the default below).
  engine-trace.py read RUN
      for a run of scripts/movie-bench.sh with its trace (RUN.trace.json, .events, .frames,
      .timeline: QUIZHOST_BENCH_TRACE=1), per change of screen of its step file, from the step to
      the movie's picture in sight: where the renderer's main thread spent the time, by page (the
      movie it held) and by kind of work, what the other threads did, and the milestones of the
      movie's own page. Durations are wall time of the engine's tasks (in brackets the thread's
      processor time where the trace has it).

Kinds of work on the renderer's main thread (the event that holds the time, its own part):
  page      a page's document and scripts (ParseHTML, CommitLoad, the page's own scripts)
  player    the player's code: its WebAssembly fetched, compiled and instantiated
  movie     the movie's bytes fetched (XHRLoad of a quizhost://movie/ address)
  script    the player running: animation frames, timers, callbacks (the movie's parse, its
            frames and the canvas calls that draw them)
  paint     the page's frame: style, layout, paint (the canvas's picture rasterised in software),
            the layers composited
  gc        the script engine's garbage collection
  other     the rest of the tasks (messages from the browser, the loaders)

The trace's timestamps are the engine's monotonic clock in microseconds (CLOCK_MONOTONIC on
Linux); OUT.clock pairs it with the wall clock of the drive's events. No package beyond Python's
own: the debugging protocol's web socket is spoken here (RFC 6455, text frames only).
"""
import base64
import json
import os
import signal
import socket
import struct
import sys
import time
import urllib.request

# With "cc" (and "v8" or "blink") among them the renderer's events stopped coming after its first
# second (Qt WebEngine 6.4): these are the ones that came through whole.
CATEGORIES = ','.join([
    'toplevel', 'devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8.wasm', 'v8.execute',
    'loading', 'viz', 'gpu', 'blink.user_timing'])


class Socket:
    """A web socket client: enough for the debugging protocol's JSON messages."""

    def __init__(self, url):
        assert url.startswith('ws://')
        host, _, path = url[5:].partition('/')
        name, _, port = host.partition(':')
        self.s = socket.create_connection((name, int(port or 80)))
        key = base64.b64encode(os.urandom(16)).decode()
        self.s.sendall((f'GET /{path} HTTP/1.1\r\nHost: {host}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n'
                        f'Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n').encode())
        head = b''
        while b'\r\n\r\n' not in head:
            got = self.s.recv(1)
            if not got:
                raise OSError('the debugging port closed during the handshake')
            head += got
        if b' 101 ' not in head.split(b'\r\n')[0]:
            raise OSError('no web socket: ' + head.decode(errors='replace'))
        self.next_id = 0

    def _recv(self, n):
        b = b''
        while len(b) < n:
            got = self.s.recv(n - len(b))
            if not got:
                raise OSError('the debugging port closed')
            b += got
        return b

    def send(self, method, **params):
        self.next_id += 1
        data = json.dumps({'id': self.next_id, 'method': method, 'params': params}).encode()
        mask = os.urandom(4)
        n = len(data)
        head = bytes([0x81]) + (bytes([0x80 | n]) if n < 126 else
                                bytes([0x80 | 126]) + struct.pack('>H', n) if n < 65536 else
                                bytes([0x80 | 127]) + struct.pack('>Q', n))
        self.s.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))
        return self.next_id

    def message(self):
        """The next whole message (fragments joined), parsed."""
        parts = b''
        while True:
            b0, b1 = self._recv(2)
            n = b1 & 0x7f
            if n == 126:
                n = struct.unpack('>H', self._recv(2))[0]
            elif n == 127:
                n = struct.unpack('>Q', self._recv(8))[0]
            mask = self._recv(4) if b1 & 0x80 else None
            data = self._recv(n)
            if mask:
                data = bytes(b ^ mask[i % 4] for i, b in enumerate(data))
            op = b0 & 0x0f
            if op == 8:
                raise OSError('the debugging port closed the socket')
            if op in (9, 10):
                continue  # ping, pong
            parts += data
            if b0 & 0x80:
                return json.loads(parts)

    def call(self, method, **params):
        want = self.send(method, **params)
        while True:
            m = self.message()
            if m.get('id') == want:
                if 'error' in m:
                    raise OSError(f'{method}: {m["error"]}')
                return m.get('result', {})


def record(port, out, categories):
    stop = []
    signal.signal(signal.SIGTERM, lambda *_: stop.append(1))
    signal.signal(signal.SIGINT, lambda *_: stop.append(1))
    url = None
    for _ in range(600):
        try:
            with urllib.request.urlopen(f'http://127.0.0.1:{port}/json/version', timeout=1) as r:
                url = json.load(r)['webSocketDebuggerUrl']
            break
        except (OSError, ValueError, KeyError):
            if stop:
                return 1
            time.sleep(0.1)
    if not url:
        sys.exit(f'engine-trace.py: nothing answered on port {port}')
    ws = Socket(url)
    ws.call('Tracing.start', transferMode='ReturnAsStream', traceConfig={
        'recordMode': 'recordAsMuchAsPossible', 'includedCategories': categories.split(',')})
    with open(out + '.clock', 'w') as f:
        f.write(f'started {time.time():.6f} {time.monotonic():.6f}\n')
    while not stop:
        time.sleep(0.05)
    with open(out + '.clock', 'a') as f:
        f.write(f'ended {time.time():.6f} {time.monotonic():.6f}\n')
    ws.send('Tracing.end')
    while True:
        m = ws.message()
        if m.get('method') == 'Tracing.tracingComplete':
            stream = m['params'].get('stream')
            break
    with open(out, 'wb') as f:
        while stream:
            r = ws.call('IO.read', handle=stream, size=1 << 20)
            data = r.get('data', '')
            f.write(base64.b64decode(data) if r.get('base64Encoded') else data.encode())
            if r.get('eof'):
                ws.call('IO.close', handle=stream)
                break
    return 0


KINDS = ('page', 'player', 'movie', 'script', 'paint', 'gc', 'other')
PAGE = {'ParseHTML', 'CommitLoad', 'FrameLoader::CommitDocumentLoader', 'Document::shutdown', 'LocalWindowProxy::Initialize'}
PAINT = {'Paint', 'PrePaint', 'Layout', 'UpdateLayoutTree', 'CompositeLayers', 'UpdateLayer', 'UpdateLayerTree',
         'HitTest', 'ScrollLayer', 'Layerize', 'RecalculateStyles'}
SCRIPT = {'FireAnimationFrame', 'TimerFire', 'FunctionCall', 'EventDispatch', 'XHRReadyStateChange',
          'RunMicrotasks', 'V8.Execute'}
GC = {'MinorGC', 'MajorGC', 'BlinkGC.AtomicPhase', 'ThreadState::performIdleLazySweep'}


def frame_of(e):
    a = e.get('args') or {}
    d = a.get('data') or a.get('beginData') or {}
    return d.get('frame') or a.get('frame') if isinstance(d, dict) else None


def kind_of(e):
    n = e['name']
    a = (e.get('args') or {}).get('data') or {}
    url = a.get('url', '') if isinstance(a, dict) else ''
    if n.startswith(('wasm.', 'v8.wasm.')) or (n in ('EvaluateScript', 'XHRLoad', 'v8.compile') and '/ruffle/' in url):
        return 'player'
    if n == 'XHRLoad' and url.startswith('quizhost://movie/'):
        return 'movie'
    if n in PAGE or (n == 'EvaluateScript' and '/page/' in url):
        return 'page'
    if n in PAINT:
        return 'paint'
    if n in GC or n.startswith('V8.GC'):
        return 'gc'
    if n in SCRIPT or n == 'EvaluateScript':
        return 'script'
    return None


def movie_name(url):
    from urllib.parse import unquote
    return unquote(url.rsplit('/', 1)[-1]).removesuffix('.swf')


class Trace:
    def __init__(self, path):
        with open(path, encoding='utf-8') as f:
            d = json.load(f)
        ev = d['traceEvents'] if isinstance(d, dict) else d
        names, procs = {}, {}
        for e in ev:
            if e.get('ph') == 'M' and e.get('name') == 'thread_name':
                names[(e['pid'], e['tid'])] = e['args']['name']
            if e.get('ph') == 'M' and e.get('name') == 'process_name':
                procs[e['pid']] = e['args']['name']
        self.threads = {}
        for e in ev:
            if e.get('ph') == 'X' and 'dur' in e:
                key = (procs.get(e['pid'], 'Browser'), names.get((e['pid'], e['tid']), str(e['tid'])))
                self.threads.setdefault(key, []).append(e)
        for v in self.threads.values():
            v.sort(key=lambda e: (e['ts'], -e['dur']))
        # Each page's movies in the order they were asked for: frame -> [(ts, movie)].
        self.movies = {}
        self.player_fetch = {}
        for e in ev:
            if e.get('name') == 'ResourceSendRequest':
                d = e['args']['data']
                if d.get('url', '').startswith('quizhost://movie/'):
                    self.movies.setdefault(d.get('frame'), []).append((e['ts'], movie_name(d['url'])))
                elif d.get('url', '').endswith('.wasm'):
                    self.player_fetch.setdefault(d.get('frame'), e['ts'])

    def main(self):
        return next((v for (p, t), v in self.threads.items() if t == 'CrRendererMain'), [])

    def page(self, frame, ts):
        got = [m for t, m in self.movies.get(frame, []) if t <= ts]
        if got:
            return got[-1]
        return 'a page starting' if frame else 'no page'

    def main_work(self, t0, t1):
        """{(page, kind): [wall us, cpu us]} of the renderer's main thread's tasks in [t0, t1]: each
        event's own part (less its children's), clipped to the window."""
        out = {}
        main = self.main()
        i = 0
        while i < len(main):
            top = main[i]
            end = top['ts'] + top['dur']
            j = i + 1
            while j < len(main) and main[j]['ts'] < end:
                j += 1
            inside, i = main[i:j], j
            if end < t0 or top['ts'] > t1:
                continue
            task_frame = next((f for f in map(frame_of, inside) if f), None)
            nodes, stack = [], []
            for e in inside:
                while stack and stack[-1]['end'] <= e['ts']:
                    stack.pop()
                parent = stack[-1] if stack else None
                lo, hi = max(e['ts'], t0), min(e['ts'] + e['dur'], t1)
                clip = max(0, hi - lo)
                share = clip / e['dur'] if e['dur'] else 0
                node = {'end': e['ts'] + e['dur'], 'kind': kind_of(e) or (parent['kind'] if parent else 'other'),
                        'frame': frame_of(e) or (parent['frame'] if parent else task_frame),
                        'wall': clip, 'cpu': e.get('tdur', e['dur']) * share, 'ts': e['ts']}
                if parent:
                    parent['wall'] -= clip
                    parent['cpu'] -= node['cpu']
                nodes.append(node)
                stack.append(node)
            for n in nodes:
                if n['wall'] > 0:
                    got = out.setdefault((self.page(n['frame'], n['ts']), n['kind']), [0, 0])
                    got[0] += n['wall']
                    got[1] += max(0, n['cpu'])
        return out

    def busy(self, thread, t0, t1):
        """Wall time of the top-level tasks of the threads whose name starts with `thread`."""
        total = 0
        for (_, t), evs in self.threads.items():
            if not t.startswith(thread):
                continue
            end = 0
            for e in evs:
                if e['ts'] >= end:  # a top-level event
                    end = e['ts'] + e['dur']
                    total += max(0, min(end, t1) - max(e['ts'], t0))
        return total

    def first(self, name, frame, t0, t1=float('inf')):
        main = self.main()
        return next((e['ts'] for e in main if e['name'] == name and t0 <= e['ts'] <= t1 and frame_of(e) == frame), None)


def read(run):
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import movie_bench
    trace = Trace(run + '.trace.json')
    clock = {}
    for line in open(run + '.trace.json.clock', encoding='utf-8'):
        f = line.split()
        clock[f[0]] = float(f[1]) - float(f[2])
    wall_to_us = lambda t: (t - clock['started']) * 1e6
    steps = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'movie-bench')
    path = os.path.basename(run).split('-')[0]
    figures = movie_bench.figures_of(os.path.join(steps, path + '.steps'))
    for (_, _, movie, _), (what, heard, pic, kept, looked, step, at) in zip(figures, movie_bench.measure(run, steps)):
        if at is None:
            continue
        span = pic if isinstance(pic, float) else looked
        t0, t1 = wall_to_us(at), wall_to_us(at + span)
        print(f'\n{what}: sound {movie_bench.ms(heard)} ms, picture '
              f'{movie_bench.ms(pic) if pic is not None else "never"} ms; {span * 1000:.0f} ms looked at')
        work = trace.main_work(t0, t1)
        total = sum(w for w, _ in work.values())
        print(f'  renderer main thread busy {total / 1000:.0f} ms of {span * 1000:.0f} '
              f'({sum(c for _, c in work.values()) / 1000:.0f} ms processor time)')
        pages = {}
        for (page, kind), (w, c) in work.items():
            pages.setdefault(page, {})[kind] = (w, c)
        for page, kinds in sorted(pages.items(), key=lambda kv: -sum(w for w, _ in kv[1].values())):
            parts = ', '.join(f'{k} {kinds[k][0] / 1000:.0f}' for k in KINDS if k in kinds and kinds[k][0] >= 500)
            print(f'    {page:<16} {sum(w for w, _ in kinds.values()) / 1000:6.0f} ms: {parts}')
        for label, thread in (('renderer compositor', 'Compositor'), ('raster (tile workers)', 'CompositorTileWorker'),
                              ('browser viz (compositing, drawing)', 'VizCompositorThread'),
                              ('browser main (the program\'s GUI thread)', 'CrBrowserMain')):
            print(f'  {label}: {trace.busy(thread, t0, t1) / 1000:.0f} ms')
        # The milestones of the movie's own page: the last page that asked for it before the picture.
        asks = [(ts, f) for f, ms in trace.movies.items() for ts, m in ms if m == movie and ts <= t1]
        if asks:
            ts, frame = max(asks)
            fetched = next((e['ts'] + e['dur'] for e in trace.main() if e['name'] == 'XHRLoad' and frame_of(e) == frame
                            and e['ts'] >= ts and movie_name(e['args']['data'].get('url', '')) == movie), None)
            marks = [('asked for', ts), ('fetched', fetched),
                     ('then its first paint', trace.first('Paint', frame, fetched or ts, t1))]
            paints = sum(1 for e in trace.main() if e['name'] == 'Paint' and frame_of(e) == frame and t0 <= e['ts'] <= t1)
            print(f'  {movie}\'s page: ' + ', '.join(f'{n} {(t - t0) / 1000:+.0f}' for n, t in marks if t is not None)
                  + f' ms; {paints} paints of it in the window')
        drawing = {trace.page(frame_of(e), e['ts']) for e in trace.main()
                   if e['name'] == 'Paint' and t0 <= e['ts'] <= t1}
        print(f'  pages painting in the window: {len(drawing)} ({", ".join(sorted(drawing))})')
        starts = [e for e in trace.main() if e['name'] == 'wasm.FinishStreaming' and t0 <= e['ts'] <= t1]
        if starts:
            print(f'  the player\'s code compiled {len(starts)} times in the window: '
                  + ', '.join(f'{e["dur"] / 1000:.0f}' for e in starts) + ' ms (wasm.FinishStreaming)')
    # What every page does once the screens have settled: the last five seconds before the end.
    end = next((t for t, label in movie_bench.read_events(run + '.events') if label == 'mark profile end'), None)
    if end is None:
        return 0
    begin = wall_to_us(min(t for t, _ in movie_bench.read_events(run + '.events')))
    loads = [e for e in trace.main() if e['name'] == 'CommitLoad' and e['ts'] >= begin]
    compiles = [e['dur'] for e in trace.main() if e['name'] == 'wasm.FinishStreaming' and e['ts'] >= begin]
    whole = trace.main_work(begin, wall_to_us(end))
    print(f'\nthe whole run: {len(loads)} pages loaded, the player\'s code compiled {len(compiles)} times '
          f'({sum(compiles) / 1000:.0f} ms in wasm.FinishStreaming); main thread '
          + ', '.join(f'{k} {sum(w for (_, kk), (w, _) in whole.items() if kk == k) / 1000:.0f}' for k in KINDS)
          + f' ms of {(wall_to_us(end) - begin) / 1000:.0f}')
    t1 = wall_to_us(end)
    t0 = t1 - 5e6
    print('\nthe last 5 s of the run, per page: animation frames, script and paint per frame, all of its time')
    ticks = {}
    for e in trace.main():
        if t0 <= e['ts'] <= t1 and e['name'] in ('FireAnimationFrame', 'Paint'):
            got = ticks.setdefault(trace.page(frame_of(e), e['ts']), {'FireAnimationFrame': [], 'Paint': []})
            got[e['name']].append(e['dur'])
    work = trace.main_work(t0, t1)
    pages = {}
    for (page, kind), (w, c) in work.items():
        pages[page] = pages.get(page, 0) + w
    for page, w in sorted(pages.items(), key=lambda kv: -kv[1]):
        t = ticks.get(page, {'FireAnimationFrame': [], 'Paint': []})
        n, paints = len(t['FireAnimationFrame']), t['Paint']
        print(f'    {page:<16} {n:4d} frames, script {sum(t["FireAnimationFrame"]) / max(1, n) / 1000:5.1f} ms, '
              f'{len(paints):4d} paints of {sum(paints) / max(1, len(paints)) / 1000:5.1f} ms; {w / 1000:5.0f} ms in all')
    print(f'  renderer main thread busy {sum(pages.values()) / 1000:.0f} ms of 5000; compositor '
          f'{trace.busy("Compositor", t0, t1) / 1000:.0f}, raster {trace.busy("CompositorTileWorker", t0, t1) / 1000:.0f}, '
          f'browser viz {trace.busy("VizCompositorThread", t0, t1) / 1000:.0f}, browser main {trace.busy("CrBrowserMain", t0, t1) / 1000:.0f} ms')
    return 0


if __name__ == '__main__':
    if len(sys.argv) == 3 and sys.argv[1] == 'read':
        sys.exit(read(sys.argv[2]))
    if len(sys.argv) in (4, 5) and sys.argv[1] == 'record':
        sys.exit(record(int(sys.argv[2]), sys.argv[3], sys.argv[4] if len(sys.argv) == 5 else CATEGORIES))
    sys.exit(__doc__)
