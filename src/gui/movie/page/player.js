// The page's side of a movie player: holds one movie at a time and reports to the program by
// console lines "quizhost:<what> <token> ..." (ready, warm, armed, drawn, redrawn, failed). The program drives it
// through window.quizhost (load, play, hold, unload, redraw).
(function () {
  // The movie the page holds: its element, the token the program gave it, how it was loaded
  // ("play", "still": its first frame then paused, "arm": paused before its first frame), and
  // whether it has drawn or failed. Every report names the token of the movie it is about.
  let cur = null, warm = false;
  const say = (what) => console.info("quizhost:" + what);
  // The movie's clock. The player runs its movie's frames by the times its animation frames are
  // given: each call gives the time since the one before, and a frame of the movie runs for each
  // frame's worth (1000 / frame rate ms) gathered. The page gives the player those times itself,
  // from where the movie should stand: ms since its first frame, on the program's clock when the
  // program plays the movie's sound (quizhost.clock: the moment the sound's start is heard, as the
  // sound server tells where it plays the sound, its sink's latency included), else on the page's
  // own, which runs while the movie plays and holds while it is paused or still.
  //
  // Every animation frame the player asks for waits here, and one engine frame at a time hands the
  // waiting ones the time the clock has come to, at most one movie frame's worth a call: the player
  // runs a few frames a call at most and drops the rest of the time, so a picture held back by a
  // busy renderer would stay behind its sound for good. A picture behind is given several calls in
  // one engine frame (up to kCatchUp) until it has caught up; a picture ahead of its sound (the
  // sound's start came after the picture's) is given no time until the sound has reached it.
  // Nothing runs while the movie is paused (held or armed: a page kept shown for a movie held
  // still costs no frames), but for a paused movie's redraw at a new size, which is given calls
  // without time. The player's first frame runs a frame's worth after its start, so the player's
  // time leads the movie's by that much (lead). quizhostPlayerFrames counts the calls handed out:
  // what a paused movie costs is seen from outside.
  const frame = window.requestAnimationFrame.bind(window);
  const kCatchUp = 12;
  let waiting = new Map(), waitingIds = 0, pumping = 0;
  window.quizhostPlayerFrames = 0;
  const frameMs = (m) => {
    const md = m.meta && m.el.ruffle().metadata;
    return md && md.frameRate > 0 ? 1000 / md.frameRate : 1000 / 12;
  };
  const lead = (m) => frameMs(m) + 0.5;
  const pictureAt = (m) => Math.max(0, m.rt - lead(m));
  // Where the clock (the program's, else the page's own) has the movie now. A frame the player runs
  // reaches the display some of the engine's frames later (the page's paint, the compositor's frame,
  // the window's): against the sound's running clock the player runs that much ahead, so that the
  // hall sees each frame as its sound is heard (a picture a little ahead of its sound goes
  // unnoticed; one behind it does not).
  // That is a few of the engine's frames (the page's, the compositor's, the window's: about 35 ms
  // of 60 Hz frames), and the picture runs 80 ms ahead more: 7 frames, 117 ms in all. The hall
  // notices a picture behind its sound by 45 ms, one ahead of it only by 125 ms. What moves the
  // picture off its place is one-sided: a page starting holds the renderer's one main thread for up
  // to 120 ms and puts the picture in sight behind by that much for a moment, while nothing sends
  // it more than about 30 ms further ahead. So it stands 80 ms ahead, inside what goes unnoticed on
  // the ahead side, and such a task seldom puts it behind by more than 45 ms. On a busy machine
  // the engine's frames come further apart, and a frame the player runs reaches the display that
  // many of them later: the picture runs ahead by that many of the engine's recent frame times,
  // 160 ms at most: two frames of a 12 fps movie (on a machine loaded on every core, a larger lead
  // puts the picture ahead of its sound by more than the hall lets pass).
  const kDisplayFrameMs = 1000 / 60, kShownAfterFrames = 7, kMostShownAfterMs = 160, kDisplayFrames = 2;
  let frameGap = kDisplayFrameMs, lastPump = 0;
  const engineFrame = () => Math.max(kDisplayFrameMs, frameGap);
  const shownAfter = () => Math.min(kMostShownAfterMs, kShownAfterFrames * engineFrame());
  // How far the picture stands ahead of its sound on the display (what shownAfter adds beyond the
  // display's own frames): a frame the view has is on the display, and a start that waits for its
  // first frame is heard that long after the view has it, as every later frame's sound is. Given
  // with each drawn and redrawn report.
  const aheadOnDisplay = () => Math.round(shownAfter() - kDisplayFrames * engineFrame());
  const clockAt = (m, now) => {
    const c = m.bound || m.own;
    return Math.max(0, c.running ? now - c.zero + (m.bound ? shownAfter() : 0) : c.at);
  };
  // The player's time the movie should have reached now.
  const goal = (m, now) => {
    if (!m.meta || m.mode === "arm") return m.rt;
    if (m.mode === "still") return Math.max(m.rt, lead(m));  // its first frame
    const at = clockAt(m, now);
    return lead(m) + (m.stopAt === undefined ? at : Math.min(at, m.stopAt));
  };
  // The page's own clock, held where the picture is, or running on from there.
  const ownClock = (m, running) => {
    const at = pictureAt(m);
    m.own = running ? { running: true, zero: performance.now() - at } : { running: false, at };
  };
  const wanted = () => waiting.size && (!cur || !cur.paused || cur.redrawing);
  // A hidden page (its screen hidden, or waiting out of any window) is given no animation frames by
  // the engine, but a movie that plays on there goes on with its clock, unseen: a ticker of its own
  // (a worker's timer: the page's own timers are slowed to one a second while it is hidden) hands
  // its player the time ten times a second, so that shown again it stands where its clock is and
  // has at most a frame or two to catch up, not every frame it missed.
  const kHiddenTickMs = 100;
  let ticker = null;
  const tickHidden = () => {
    if (ticker || !document.hidden) return;
    const code = "setInterval(() => postMessage(0), " + kHiddenTickMs + ");";
    const url = URL.createObjectURL(new Blob([code], { type: "application/javascript" }));
    ticker = new Worker(url);
    URL.revokeObjectURL(url);
    ticker.onmessage = () => {
      if (document.hidden && wanted() && cur && !cur.paused) return advance(performance.now());
      stopTicking();
    };
  };
  const stopTicking = () => {
    if (ticker) ticker.terminate();
    ticker = null;
  };
  const schedule = () => {
    if (!wanted()) return;
    if (document.hidden) tickHidden();
    if (!pumping) pumping = frame(pump);
  };
  // The player's own handling of a hidden page (paused there, played on when shown) stays out: the
  // page's player runs and pauses only as the program asks, on the movie's clock.
  window.addEventListener("visibilitychange", (e) => {
    e.stopPropagation();
    if (document.hidden) schedule();
    else stopTicking();
  }, true);
  const pump = () => {
    pumping = 0;
    const now = performance.now();
    // The time between engine frames while the picture runs (not the pauses between movies). One
    // long gap is a task that held the renderer's thread (a page starting), not the engine's pace:
    // a gap counts for at most what the lead's bound allows, so that the picture is not sent
    // further ahead of its sound after every such task.
    const gap = Math.min(now - lastPump, kMostShownAfterMs / kShownAfterFrames);
    if (lastPump && now - lastPump < 500) frameGap += (gap - frameGap) / 8;
    lastPump = now;
    advance(now);
  };
  const advance = (now) => {
    const m = cur;
    const end = m ? goal(m, now) : 0;
    for (let calls = 1; ; ++calls) {
      const cbs = [...waiting.values()];
      waiting = new Map();
      if (m && !m.paused) m.rt += Math.max(0, Math.min(end - m.rt, frameMs(m)));
      ++window.quizhostPlayerFrames;
      for (const cb of cbs) cb(m ? m.rt : now);
      if (!m || m !== cur || m.paused || end - m.rt < 0.01 || !waiting.size || calls >= kCatchUp) break;
    }
    // A movie paused by the clock (one that cannot be told to stop on its last frame) stops there.
    if (m && m === cur && !m.paused && m.stopAt !== undefined && m.rt >= lead(m) + m.stopAt - 0.01) suspend(m);
    // For tests that read the picture the step drew against the clock it was drawn for, in the same
    // instant: told the step's moment (performance.now()).
    if (window.quizhostStepped) window.quizhostStepped(now);
    schedule();
  };
  window.requestAnimationFrame = (cb) => {
    waiting.set(++waitingIds, cb);
    schedule();
    return waitingIds;
  };
  window.cancelAnimationFrame = (id) => waiting.delete(id);
  const failed = (m, text) => {
    if (!m || m.failed) return;
    m.failed = true;
    say("failed " + m.t + " " + String(text).replace(/%c/g, "").split("\n")[0]);
  };
  // The player's own error lines name no movie. A page whose movie failed is not used again, so
  // such a line belongs to the movie the page holds, while that movie starts (until three
  // seconds after it has drawn: its first frame's tags are read as it runs).
  const starting = () => cur && (!cur.drawn || performance.now() - cur.drawnAt < 3000);
  const oldError = console.error.bind(console), oldLog = console.log.bind(console);
  console.error = (...args) => {
    oldError(...args);
    if (starting()) failed(cur, args.join(" "));
  };
  console.log = (...args) => {
    oldLog(...args);
    const text = String(args[0]);
    if (text.startsWith("%cERROR") && text.includes("tag_utils") && starting()) failed(cur, text);
  };
  // Ruffle shows a play button over a paused movie; a paused movie here shows its frame only.
  const hideButton = (m) => {
    const b = m.el.shadowRoot && m.el.shadowRoot.getElementById("play-button");
    if (b) b.style.display = "none";
  };
  // Paused, the page's own clock holds where the picture is; playing, it runs on from there.
  const suspend = (m) => {
    m.el.ruffle().suspend();
    m.paused = true;
    ownClock(m, false);
    hideButton(m);
  };
  const resume = (m) => {
    m.paused = false;
    m.el.ruffle().resume();
    ownClock(m, m.mode === "play");
    schedule();
  };
  // Movies that cannot be told to stop on their last frame are paused when their clock has come to
  // it (the pump).
  const clockStop = (m) => {
    const md = m.el.ruffle().metadata;
    if (m.byClock && md && md.frameRate > 0 && md.numFrames > 0) m.stopAt = (md.numFrames - 1) * 1000 / md.frameRate;
  };
  // What the player's canvas shows at five points (null: no canvas yet).
  const sample = (m) => {
    const c = m.el.shadowRoot && m.el.shadowRoot.querySelector("canvas");
    if (!c || !c.width || !c.height) return null;
    try {
      const g = c.getContext("2d");
      return [[1, 1], [1, 3], [3, 1], [3, 3], [2, 2]].map(([x, y]) =>
        Array.from(g.getImageData((c.width * x) >> 2, (c.height * y) >> 2, 1, 1).data));
    } catch (e) {
      return [];  // another kind of canvas: taken as painted
    }
  };
  // What the player's canvas shows at its middle now (null: no canvas), for tests that read the
  // picture where the player drew it.
  window.quizhostPicture = () => {
    const px = cur && sample(cur);
    return px && px.length ? px[4] : null;
  };
  const near = (p, rgb) => Math.abs(p[0] - rgb[0]) <= 1 && Math.abs(p[1] - rgb[1]) <= 1 && Math.abs(p[2] - rgb[2]) <= 1;
  // Once the movie's first frame has been painted (and one animation frame more, so that it is on
  // its way to the screen), it is drawn. The player paints its empty stage (in the stage colour it
  // was given; its own default is white) before it runs the first frame, a frame's time later:
  // drawn is something other than the stage colour, or the stage after two frames' time and a few
  // of the player's ticks. A still movie runs silent until then and is paused there.
  const settle = (m) => {
    const since = performance.now();
    let paintedAt = 0, looks = 0;
    const look = () => {
      if (m !== cur || m.drawn || m.failed) return;
      const now = performance.now(), px = sample(m);
      const painted = px && (px.length === 0 || px.some((p) => p[3] > 0));
      if (painted && !paintedAt) paintedAt = now;
      if (paintedAt) ++looks;
      const md = m.el.ruffle().metadata;
      const fms = md && md.frameRate > 0 ? 1000 / md.frameRate : 40;
      const ready = painted && (px.length === 0 || px.some((p) => !near(p, m.stage)) ||
                                (looks > 4 && now - paintedAt >= Math.min(1000, 2 * fms)));
      if (!ready && now - since < 5000) return frame(look);
      frame(() => {
        if (m !== cur || m.drawn || m.failed) return;
        m.drawn = true;
        m.drawnAt = performance.now();
        if (m.mode === "still") suspend(m);
        say("drawn " + m.t + " " + size() + " " + aheadOnDisplay());
      });
    };
    frame(look);
  };
  // Runs the movie as its mode asks, once its header is known.
  const begin = (m) => {
    if (!m.meta) return;
    const r = m.el.ruffle();
    if (m.mode === "arm") {
      suspend(m);
      say("armed " + m.t);
      return;
    }
    r.volume = m.mode === "still" || m.muted ? 0 : 1;
    if (m.mode === "play") clockStop(m);
    resume(m);
    hideButton(m);
    settle(m);
  };
  // The page's size, as the drawn and redrawn reports give it: the view's, once the page has it.
  const size = () => innerWidth + "x" + innerHeight;
  // A canvas that changes size is cleared: a paused movie is given calls without time (it draws the
  // frame it holds again at the new size, and nothing of it runs on). Once the canvas has its new
  // size and is painted again (two frames at least), the page says it has redrawn at that size:
  // until then the view shows the page's background where the movie was.
  let resizes = 0;
  const repaint = () => {
    const m = cur;
    if (!m || !m.drawn) return;
    const resize = ++resizes, since = performance.now();
    let frames = 0;
    m.redrawing = true;
    schedule();
    const look = () => {
      if (m !== cur || resize !== resizes) return;
      const c = m.el.shadowRoot && m.el.shadowRoot.querySelector("canvas");
      const px = sample(m);
      const sized = c && Math.abs(c.width - Math.round(c.clientWidth * devicePixelRatio)) <= 1;
      const painted = px && (px.length === 0 || px.some((p) => p[3] > 0));
      if ((++frames < 2 || !sized || !painted) && performance.now() - since < 5000) return frame(look);
      m.redrawing = false;
      say("redrawn " + m.t + " " + size() + " " + aheadOnDisplay());
    };
    frame(look);
  };
  new ResizeObserver(repaint).observe(document.documentElement);
  const drop = () => {
    if (!cur) return;
    cur.el.remove();
    cur = null;
    waiting = new Map();  // the frames of a player gone
  };
  window.quizhost = {
    // colour: the page's background until the movie draws; stage: the movie's own stage colour,
    // painted by the player until the movie's first frame has run (null: the player's own white);
    // muted: the program plays the movie's sound itself; the player's stays at volume 0.
    load(t, url, mode, byClock, colour, muted, stage) {
      drop();
      document.body.style.background = colour;
      // The player made for this movie has a sound of its own only if the program does not play it.
      window.quizhostPlayerSound = !muted;
      const el = window.RufflePlayer.newest().createPlayer();
      // rt: the player's time given so far (its own first tick, as it is made, is at 0); own: the
      // page's clock; bound: the program's, once it gives one (quizhost.clock).
      const m = cur = { el, t, mode, byClock, muted, meta: false, drawn: false, failed: false, paused: false,
                        stage: [1, 3, 5].map((i) => parseInt(colour.substr(i, 2), 16)), rt: 0,
                        own: { running: false, at: 0 }, bound: null, redrawing: false };
      document.body.insertBefore(el, document.body.firstChild);
      el.addEventListener("loadedmetadata", () => {
        // The player's code is compiled and running in this page: said once.
        if (!warm) {
          warm = true;
          say("warm 0");
        }
        // A movie replaced while it loaded runs on once loaded, out of the page and unheard of:
        // silenced and stopped here.
        if (m !== cur) {
          el.ruffle().volume = 0;
          el.ruffle().suspend();
          return;
        }
        m.meta = true;
        if (m.muted) el.ruffle().volume = 0;
        // Nothing runs before the mode says so: not even the first frame of an armed movie.
        suspend(m);
        begin(m);
      });
      el.ruffle().load({ url: url, allowNetworking: "none", backgroundColor: stage }).catch((e) => failed(m, e));
      // For whoever reads the player's log (QUIZHOST_PLAYER_LOG): where a movie to be seen stands
      // that has not drawn after five seconds.
      setTimeout(() => {
        if (m !== cur || m.drawn || m.failed || m.mode === "arm" || t <= 0) return;
        console.debug("not drawn after 5 s: movie " + m.t + ", mode " + m.mode + ", header " + m.meta + ", paused " +
                      m.paused + ", page " + document.visibilityState + ", frames waiting " + waiting.size +
                      ", player frames " + window.quizhostPlayerFrames + ", canvas " + JSON.stringify(sample(m)));
      }, 5000);
    },
    // Plays on; an armed movie from its first frame.
    play() {
      const m = cur;
      if (!m || m.mode === "play") {
        if (m && m.meta) {
          m.el.ruffle().volume = m.muted ? 0 : 1;
          resume(m);
        }
        return;
      }
      const wasStill = m.mode === "still" && m.drawn;
      m.mode = "play";
      if (!m.meta) return;
      if (wasStill) {
        m.el.ruffle().volume = m.muted ? 0 : 1;
        clockStop(m);
        resume(m);
        return;
      }
      begin(m);
    },
    // Holds the frame shown; a movie not yet drawn shows its first frame.
    hold() {
      const m = cur;
      if (!m) return;
      if (m.mode === "play") {
        if (m.drawn) return suspend(m);
        m.mode = "still";  // its first frame, silent, then paused
        if (m.meta) m.el.ruffle().volume = 0;
      } else if (m.mode === "arm") {
        m.mode = "still";
        begin(m);
      }
    },
    unload() {
      drop();
    },
    // The program's clock for the movie t, whose sound it plays: running, the movie's time 0 was (or
    // will be) heard at ms (ms since the epoch, the system's clock); held, the movie stands at ms.
    // null: the program's clock is no longer the movie's, and the page's own runs on from where the
    // picture is.
    clock(t, running, ms) {
      const m = cur;
      if (!m || m.t !== t) return;
      if (running === null) {
        m.bound = null;
        ownClock(m, m.mode === "play" && !m.paused);
      } else {
        m.bound = running ? { running: true, zero: ms - (Date.now() - performance.now()) } : { running: false, at: ms };
      }
      schedule();
    },
    // The view is shown again after it was hidden: says so once the page has painted since (two
    // animation frames: none run while it is hidden), so that its frame is looked for in the view
    // only from then on. A movie that played on its clock meanwhile (kept up by the hidden ticker,
    // or held up with the renderer) first catches up with it (engine frames each running several
    // of its frames): the view shows its picture where its clock is, neither a frame it was left
    // at nor the ones it runs through on its way. It waits while the picture is behind, until a
    // second and eight of the page's frames have both passed since the first it painted (each of
    // them can run a second of a 12 fps movie); a renderer too busy to catch up by then shows what
    // it has.
    redraw(t) {
      const m = cur;
      if (!m || m.t !== t || !m.drawn) return;
      const behind = (now) => !m.paused && m.mode === "play" && goal(m, now) - m.rt > 2 * frameMs(m);
      let frames = 0, looks = 0, since = 0;
      const look = () => {
        if (m !== cur) return;
        // Counted from the page's first frame since (a renderer held up runs none).
        const now = performance.now();
        if (!since) since = now;
        ++looks;
        if (behind(now) && (now - since < 1000 || looks < 8)) frames = 0;
        if (++frames < 2) return frame(look);
        say("redrawn " + m.t + " " + size() + " " + aheadOnDisplay());
      };
      frame(look);
    },
  };
  // This runs in the page's head, before its body (where a movie goes) is there: ready once the
  // page is whole, since a load that comes before the body has nowhere to put its movie.
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", () => say("ready 0"));
  else say("ready 0");
})();
