// The page's side of a movie player: holds one movie at a time and reports to the program by
// console lines "quizhost:<what> <token> ..." (ready, warm, armed, drawn, redrawn, failed). The program drives it
// through window.quizhost (load, play, hold, unload, redraw).
(function () {
  // The movie the page holds: its element, the token the program gave it, how it was loaded
  // ("play", "still": its first frame then paused, "arm": paused before its first frame), and
  // whether it has drawn or failed. Every report names the token of the movie it is about.
  let cur = null, warm = false;
  const say = (what) => console.info("quizhost:" + what);
  // The player asks for an animation frame at the display's rate even while its movie is paused,
  // and every frame asked makes the engine run the page's frame (scripts, style, paint, the
  // compositor's frame): a page kept shown for a movie held still or armed (a prepared intro, a
  // kept overlay, a still background) would cost the renderer's one main thread as much as a
  // movie playing. So the player's frames wait here while its movie is paused, and go out again
  // as it resumes. The frames' times the player sees leave out the time they were held: to the
  // player the pause lasted one frame, as when it ran frames all through it, so a movie started
  // after a long hold runs from its first frame rather than catching up with frames skipped. The
  // page's own looks below ask the engine directly (frame). quizhostPlayerFrames counts the
  // player's frames run: what a paused movie costs is seen from outside.
  const frame = window.requestAnimationFrame.bind(window), unframe = window.cancelAnimationFrame.bind(window);
  let held = new Map(), heldIds = 0, heldSince = 0, heldFor = 0;
  window.quizhostPlayerFrames = 0;
  const counted = (cb) => (t) => {
    ++window.quizhostPlayerFrames;
    cb(t - heldFor);
  };
  window.requestAnimationFrame = (cb) => {
    if (cur && cur.paused) {
      if (!held.size) heldSince = performance.now();
      held.set(--heldIds, cb);
      return heldIds;
    }
    return frame(counted(cb));
  };
  window.cancelAnimationFrame = (id) => (id < 0 ? held.delete(id) : unframe(id));
  const letFramesGo = () => {
    if (!held.size) return;
    heldFor += performance.now() - heldSince;
    const cbs = [...held.values()];
    held = new Map();
    for (const cb of cbs) frame(counted(cb));
  };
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
  const suspend = (m) => {
    m.el.ruffle().suspend();
    m.paused = true;
    hideButton(m);
  };
  const resume = (m) => {
    m.paused = false;
    m.el.ruffle().resume();
    letFramesGo();
  };
  // Movies that cannot be told to stop on their last frame are paused when their time is up.
  const clockStop = (m) => {
    const md = m.el.ruffle().metadata;
    if (m.byClock && !m.clock && md && md.frameRate > 0 && md.numFrames > 0)
      m.clock = setTimeout(() => suspend(m), (md.numFrames - 0.5) * 1000 / md.frameRate);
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
      const frameMs = md && md.frameRate > 0 ? 1000 / md.frameRate : 40;
      const ready = painted && (px.length === 0 || px.some((p) => !near(p, m.stage)) ||
                                (looks > 4 && now - paintedAt >= Math.min(1000, 2 * frameMs)));
      if (!ready && now - since < 5000) return frame(look);
      frame(() => {
        if (m !== cur || m.drawn || m.failed) return;
        m.drawn = true;
        m.drawnAt = performance.now();
        if (m.mode === "still") suspend(m);
        say("drawn " + m.t + " " + size());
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
  // A canvas that changes size is cleared: a paused movie runs silent for two frames to draw again.
  // Once the canvas has its new size and is painted again (two frames at least), the page says it
  // has redrawn at that size: until then the view shows the page's background where the movie was.
  let resizes = 0;
  const repaint = () => {
    const m = cur;
    if (!m || !m.drawn) return;
    const resize = ++resizes, since = performance.now();
    let frames = 0;
    // Paused, or already running for a repaint: it runs silent until this one is over (a play
    // meanwhile clears m.repaint, and the movie plays on).
    m.repaint = m.paused || m.repaint;
    if (m.paused) {
      m.el.ruffle().volume = 0;
      resume(m);
    }
    const look = () => {
      if (m !== cur || resize !== resizes) return;
      const c = m.el.shadowRoot && m.el.shadowRoot.querySelector("canvas");
      const px = sample(m);
      const sized = c && Math.abs(c.width - Math.round(c.clientWidth * devicePixelRatio)) <= 1;
      const painted = px && (px.length === 0 || px.some((p) => p[3] > 0));
      if ((++frames < 2 || !sized || !painted) && performance.now() - since < 5000) return frame(look);
      if (m.repaint) {
        m.repaint = false;
        suspend(m);
        if (m.mode === "play" && !m.muted) m.el.ruffle().volume = 1;
      }
      say("redrawn " + m.t + " " + size());
    };
    frame(look);
  };
  new ResizeObserver(repaint).observe(document.documentElement);
  const drop = () => {
    if (!cur) return;
    clearTimeout(cur.clock);
    cur.el.remove();
    cur = null;
    held = new Map();  // the frames of a player gone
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
      const m = cur = { el, t, mode, byClock, muted, meta: false, drawn: false, failed: false, paused: false, clock: 0,
                        stage: [1, 3, 5].map((i) => parseInt(colour.substr(i, 2), 16)) };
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
                      m.paused + ", page " + document.visibilityState + ", frames held " + held.size +
                      ", player frames " + window.quizhostPlayerFrames + ", canvas " + JSON.stringify(sample(m)));
      }, 5000);
    },
    // Plays on; an armed movie from its first frame.
    play() {
      const m = cur;
      if (m) m.repaint = false;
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
    // The view is shown again after it was hidden: says so once the page has painted since (two
    // animation frames: none run while it is hidden), so that its frame is looked for in the view
    // only from then on.
    redraw(t) {
      const m = cur;
      if (!m || m.t !== t || !m.drawn) return;
      let frames = 0;
      const look = () => {
        if (m !== cur) return;
        if (++frames < 2) return frame(look);
        say("redrawn " + m.t + " " + size());
      };
      frame(look);
    },
  };
  // This runs in the page's head, before its body (where a movie goes) is there: ready once the
  // page is whole. A load sent on an earlier report found no body and was lost, on a busy renderer.
  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", () => say("ready 0"));
  else say("ready 0");
})();
