// The player's settings and its one way out of the page, before the player's code loads.
//
// Settings: starts by itself, no splash, no unmute overlay, no context menu, no network and no
// links, scaled to show all with whatever lies beside the stage visible (no bars), the canvas
// renderer. The player's own ticking of hidden pages (it runs on a clock of its own, out of step)
// is off: a hidden page's movie that plays goes on by the page's own ticker, on the movie's clock
// (player.js).
window.RufflePlayer = window.RufflePlayer || {};
window.RufflePlayer.config = {
  publicPath: "quizhost://player/ruffle/",
  polyfills: false,
  autoplay: "on",
  unmuteOverlay: "hidden",
  splashScreen: false,
  preferredRenderer: "canvas",
  contextMenu: "off",
  menu: false,
  allowNetworking: "none",
  openUrlMode: "deny",
  allowScriptAccess: false,
  allowFullscreen: false,
  upgradeToHttps: false,
  letterbox: "off",
  scale: "showAll",
  quality: "high",
  warnOnUnsupportedContent: false,
  showSwfDownload: false,
  backgroundExecutionMode: "none",
  logLevel: "error",
};
// A player gets its own audio context (the player's sound, an output stream the engine keeps
// open and running while the player lives) only for a movie loaded with it: a movie whose sound
// the program plays is loaded with window.quizhostPlayerSound false: its player is refused a context and
// the player then runs without sound of its own. The player's code keeps the constructor it finds
// as it loads, so the choice is made here, at each construction.
window.quizhostPlayerSound = true;
if (window.AudioContext) {
  const EngineAudio = window.AudioContext;
  window.AudioContext = class extends EngineAudio {
    constructor(options) {
      if (!window.quizhostPlayerSound) throw new DOMException("the program plays this movie's sound", "NotAllowedError");
      super(options);
    }
  };
  window.webkitAudioContext = window.AudioContext;
}
// The player asks for the gamepads at every tick, which has the engine poll for gamepads on a
// thread of its own for as long as the program runs (a few percent of a core); a movie here is
// only shown, never played with: there are none.
Navigator.prototype.getGamepads = function () {
  return [];
};
// The engine's fetch() does not reach the program's own scheme; XMLHttpRequest does. The player
// fetches its code and the movies through this, and nothing else: a movie has no network. The
// reply is taken as a blob: the engine streams it to the compiler or the player as it is, where an
// array buffer would be copied twice on the page's own thread (the player's 14 MB of code: about
// 140 ms on an idle machine, before the compiler could start).
//
// The player's code goes to the compiler a slice at a time, each slice read from the blob in a
// task of its own. The compiler takes in what it is given on the renderer's one main thread, which
// draws every page's movie: handed the whole blob, it would take in all 14 MB in one task of 80 to
// 160 ms as a spare page starts, and the movie in sight would stand still that long. A slice is a
// few ms.
const kCodeSliceBytes = 256 * 1024;
const sliced = (blob) => {
  let at = 0;
  return new ReadableStream({
    type: "bytes",
    async pull(controller) {
      if (at >= blob.size) return controller.close();
      const piece = await blob.slice(at, at + kCodeSliceBytes).arrayBuffer();
      at += piece.byteLength;
      controller.enqueue(new Uint8Array(piece));
    },
  });
};
// The player's code is compiled, instantiated and the player set going in three steps, each once
// the renderer's one main thread has been idle (its other pages' frames drawn): run back to back
// they would hold the thread for 150 to 200 ms, and the movie in sight would miss its frames all
// that while.
// Each step alone is a task of 20 to 100 ms.
const idle = () => new Promise((resolve) => requestIdleCallback(() => resolve(), { timeout: 100 }));
WebAssembly.instantiateStreaming = async (source, imports) => {
  const module = await WebAssembly.compileStreaming(source);
  await idle();
  const instance = await WebAssembly.instantiate(module, imports);
  await idle();
  return { module, instance };
};
window.fetch = (input) => new Promise((resolve, reject) => {
  const url = String(typeof input === "string" || input instanceof URL ? input : input.url);
  if (!url.startsWith("quizhost:")) return reject(new TypeError("no network: " + url));
  const x = new XMLHttpRequest();
  x.open("GET", url);
  x.responseType = "blob";
  x.onload = () => {
    const type = x.getResponseHeader("Content-Type") || "application/octet-stream";
    const body = type === "application/wasm" ? sliced(x.response) : x.response;
    const r = new Response(body, { status: 200, headers: { "Content-Type": type } });
    Object.defineProperty(r, "url", { value: url });
    resolve(r);
  };
  x.onerror = () => reject(new TypeError("Failed to fetch " + url));
  x.send();
});
