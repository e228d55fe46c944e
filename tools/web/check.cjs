// Checks the web build in headless Chromium through the DevTools protocol (tools/web.sh --check):
//   node check.cjs SITE_DIR PUPPETEER_DIR OUT_DIR [DESKTOP_PROGRAM]
// It serves SITE_DIR itself (tools/web/serve.py, on a free port), so that it can stop the server and
// start it again, and checks what a player and a QA tool meet:
//   - the player's page: the first frame drawn (window.quayside.ready) on WebGL2 at the page's size; real
//     touches (the DevTools protocol's, at the rectangles the page's driver gives) through the intro, the
//     daily reward and the menu's links (an https page in a new tab, a store link logged) to the
//     showroom; the browser's audio started by the first touch; a reload that keeps the coins; with the
//     server stopped, a reload that starts from the service worker; two fingers at once in a harbour run,
//     the throttle lever and the wheel; the keyboard and a gamepad driving the ship;
//   - a phone on its side (Chromium's device emulation): the canvas at the device's pixel ratio, capped;
//     a whole way from the intro to a harbour run by touch, a screenshot at each step; held upright, the
//     notice to turn it;
//   - storage the browser refuses (as some private windows do, and a full quota): the save notice shows
//     and the game plays on;
//   - the automation protocol (?driver): the first scene to a harbour run that sails under `input`,
//     1500 saves kept, errors as on the desktop; with ?render, a screenshot of the menu compared pixel by
//     pixel with the desktop program's (DESKTOP_PROGRAM: quayside --driver --render on the same lines);
//   - the cross-promotion's requests on the page's fetch, from the local feed server.
// And it prints the figures: the site's size with gzip, navigation to the first frame, the wasm heap
// after a harbour run on the phone, and with QS_WEB_FIGURES=1 the busiest harbour view's frame time at
// 1280 x 720 (beside the desktop program's, when given) and the heap's peak after it. Pictures go to OUT_DIR. Prints each check and "N passed, N failed"; the exit code is 1 when any
// failed.
"use strict";
const childProcess = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");

const [siteDir, puppeteerDir, outDir, desktopProgram] = process.argv.slice(2);
// QS_WEB_FIGURES=1 (tools/web.sh --check --figures): the frame-time figures too, which take a minute.
const measureFrames = process.env.QS_WEB_FIGURES === "1";
const repository = path.resolve(__dirname, "..", "..");
if (!siteDir || !puppeteerDir || !outDir) {
  console.error("usage: node check.cjs SITE_DIR PUPPETEER_DIR OUT_DIR [DESKTOP_PROGRAM]");
  process.exit(2);
}
const puppeteer = require(path.resolve(puppeteerDir, "node_modules", "puppeteer-core"));
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let passed = 0;
let failed = 0;
const began = Date.now();
const at = () => `[${((Date.now() - began) / 1000).toFixed(1)} s]`;
function check(name, ok, detail) {
  if (ok) {
    passed++;
    console.log(`PASS ${name} ${at()}`);
  } else {
    failed++;
    console.log(`FAIL ${name}${detail === undefined ? "" : ": " + detail} ${at()}`);
  }
  return ok;
}
const figures = [];
function figure(name, value) {
  figures.push([name, value]);
  console.log(`     ${name}: ${value}`);
}

// Polls `probe` until it gives something truthy (returned), for at most `ms`; null after that.
async function until(probe, ms, every = 100) {
  for (const start = Date.now(); Date.now() - start < ms;) {
    const got = await probe();
    if (got) {
      return got;
    }
    await sleep(every);
  }
  return null;
}

// --- The site's server --------------------------------------------------------------------------------

class SiteServer {
  constructor(dir) {
    this.dir = dir;
    this.port = 0;
  }
  async start() {
    this.process = childProcess.spawn("python3", [path.join(__dirname, "serve.py"), this.dir, String(this.port)],
                                      {stdio: ["ignore", "pipe", "ignore"]});
    const line = await new Promise((resolve, reject) => {
      let text = "";
      const timer = setTimeout(() => reject(new Error("the site's server did not start")), 15000);
      this.process.stdout.on("data", (data) => {
        text += data;
        const m = text.match(/at (http:\/\/127\.0\.0\.1:(\d+)\/)/);
        if (m) {
          clearTimeout(timer);
          resolve(m);
        }
      });
      this.process.on("exit", () => reject(new Error("the site's server ended at once")));
    });
    this.url = line[1];
    this.port = Number(line[2]);  // the same port again after a stop: the same origin, its storage and worker
  }
  async stop() {
    if (this.process && this.process.exitCode === null) {
      const ended = new Promise((resolve) => this.process.on("exit", resolve));
      this.process.kill();
      await ended;
    }
  }
}

// --- Pages ------------------------------------------------------------------------------------------------

async function openPage(context, address, lines, options = {}) {
  const page = await context.newPage();
  if (options.emulate) {
    await page.emulate(options.emulate);
  } else {
    await page.setViewport({width: 1280, height: 720, hasTouch: true});
  }
  if (options.beforeStart) {
    await page.evaluateOnNewDocument(options.beforeStart);
  }
  page.on("console", (message) => lines.push(message.text()));
  page.on("pageerror", (error) => lines.push("page error: " + error.message));
  await page.goto(address, {waitUntil: "load", timeout: 60000});
  return page;
}

// window.quayside.ready on `page`: {ok, ms since navigation} or {ok: false, error}.
function ready(page) {
  return page.evaluate(async () => {
    try {
      await window.quayside.ready;
      return {ok: true, ms: performance.now()};
    } catch (e) {
      return {ok: false, error: String(e)};
    }
  });
}

// A generous guard on each answer, never a measure of one: a page that stops answering fails the check
// with the line it was given instead of hanging it.
const kAnswerGuardMs = 90000;
function driverOf(page) {
  return async (line) => {
    let timer;
    const guard = new Promise((resolve, reject) => {
      timer = setTimeout(() => reject(new Error(`the page's driver gave no answer to ${line} within ` +
                                                `${kAnswerGuardMs / 1000} s`)), kAnswerGuardMs);
    });
    const t0 = Date.now();
    try {
      return JSON.parse(await Promise.race([page.evaluate((l) => window.quayside.driver(l), line), guard]));
    } finally {
      clearTimeout(timer);
      if (process.env.QS_WEB_CHECK_DEBUG && Date.now() - t0 > 1000) {
        console.log(`     (${line} took ${Date.now() - t0} ms)`);
      }
    }
  };
}

// Real touches through the DevTools protocol, at the page's CSS pixels.
class Fingers {
  constructor(page, session) {
    this.page = page;
    this.session = session;
  }
  static async on(page) {
    return new Fingers(page, await page.target().createCDPSession());
  }
  // The canvas's CSS pixels per drawn pixel (the driver's rectangles are in drawn pixels).
  async scale() {
    return this.page.evaluate(() => {
      const c = document.getElementById("canvas");
      return c.clientWidth / c.width;
    });
  }
  async centreOf(rect) {
    const k = await this.scale();
    return {x: (rect[0] + rect[2] / 2) * k, y: (rect[1] + rect[3] / 2) * k};
  }
  async send(type, points) {
    await this.session.send("Input.dispatchTouchEvent", {type, touchPoints: points});
  }
  // Two of the page's animation frames: the game has run a frame of its own since the call (a press and
  // its release in one frame would be a touch too short for any screen to give).
  async frames() {
    const drawn = await this.page.evaluate(() => new Promise((resolve) => {
      setTimeout(() => resolve(false), 20000);  // a guard: a page behind another tab draws none
      requestAnimationFrame(() => requestAnimationFrame(() => resolve(true)));
    }));
    if (!drawn) {
      throw new Error("the page drew no frame in 20 s (is it behind another tab?)");
    }
  }
  async tap(rect) {
    const p = await this.centreOf(rect);
    await this.send("touchStart", [{x: p.x, y: p.y, id: 1}]);
    await this.frames();
    await this.send("touchEnd", []);
  }
}

// The rectangle of the widget at `ref` (the driver's object view), once it is shown and has stopped
// moving (a panel comes in with a tween, and takes no presses until it is in place).
async function shownRect(say, ref, ms = 15000) {
  let last = "";
  return until(async () => {
    const answer = await say(JSON.stringify({cmd: "get", ref}));
    const rect = answer.ok && answer.object && answer.object.visible && answer.object.rect;
    const same = rect && JSON.stringify(rect) === last;
    last = rect ? JSON.stringify(rect) : "";
    return same ? rect : null;
  }, ms, 250);
}

// Whether a touch at the centre of `ref` would act on it now (the driver's screen: not covered by a
// notice or a panel in front).
async function pressable(say, ref) {
  const answer = await say('{"cmd":"screen"}');
  return answer.ok && answer.widgets.some((w) => w.path === ref && w.pressable);
}

// Touches the widget at `ref` once it is shown, still and pressable (up to a generous guard).
async function tapWidget(fingers, say, ref, ms = 15000) {
  const rect = await until(async () => {
    const still = await shownRect(say, ref, ms);
    return still && await pressable(say, ref) && still;
  }, ms, 250);
  if (!rect) {
    return false;
  }
  await fingers.tap(rect);
  return true;
}

// --- PNG pictures, to compare (8-bit RGB or RGBA, not interlaced: the game's and Chromium's) --------------

function readPng(bytes) {
  let at = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const kind = bytes.toString("latin1", at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (kind === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = body[9] === 2 ? 3 : body[9] === 6 ? 4 : 0;
      if (body[8] !== 8 || body[12] !== 0 || !channels) {
        throw new Error("not an 8-bit RGB(A) picture without interlacing");
      }
    } else if (kind === "IDAT") {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rgb = Buffer.alloc(width * height * 3);
  let previous = Buffer.alloc(stride);
  let row = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? row[i - channels] : 0;
      const b = previous[i];
      const c = i >= channels ? previous[i - channels] : 0;
      let v = line[i];
      if (filter === 1) {
        v += a;
      } else if (filter === 2) {
        v += b;
      } else if (filter === 3) {
        v += (a + b) >> 1;
      } else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[i] = v & 255;
    }
    for (let x = 0; x < width; x++) {
      row.copy(rgb, (y * width + x) * 3, x * channels, x * channels + 3);
    }
    [previous, row] = [row, previous];
  }
  return {width, height, rgb};
}

// How close two pictures are: the mean difference of a channel (0-255), the share of pixels whose
// largest channel difference is over 8 and over 32, and the peak signal-to-noise ratio in dB.
function comparePictures(a, b) {
  if (a.width !== b.width || a.height !== b.height) {
    return null;
  }
  let sum = 0;
  let squares = 0;
  let over8 = 0;
  let over32 = 0;
  const pixels = a.width * a.height;
  for (let i = 0; i < pixels; i++) {
    let most = 0;
    for (let k = 0; k < 3; k++) {
      const d = Math.abs(a.rgb[i * 3 + k] - b.rgb[i * 3 + k]);
      sum += d;
      squares += d * d;
      most = Math.max(most, d);
    }
    over8 += most > 8 ? 1 : 0;
    over32 += most > 32 ? 1 : 0;
  }
  const mse = squares / (pixels * 3);
  return {meanDifference: sum / (pixels * 3), over8: over8 / pixels, over32: over32 / pixels,
          psnr: mse === 0 ? Infinity : 10 * Math.log10((255 * 255) / mse)};
}

// The desktop program on the same request lines (--driver --render at 1280 x 720, a fresh data folder):
// its answers, and the seconds each took. Null without a desktop program.
function runDesktop(lines) {
  if (!desktopProgram) {
    return null;
  }
  const data = fs.mkdtempSync(path.join(os.tmpdir(), "quayside-desktop-"));
  try {
    const script = lines.map((l) => JSON.stringify(l)).join("\n");
    // Each answer is timed by the moment it arrives: a tiny reader that stamps the program's lines.
    const timed = childProcess.spawnSync("python3", ["-c", `
import json, subprocess, sys, time
lines = sys.stdin.read().split("\\n")
errors = open(sys.argv[1], "w+")
p = subprocess.Popen(sys.argv[2:], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=errors, text=True)
for line in lines:
    t = time.monotonic()
    try:
        p.stdin.write(json.loads(line) + "\\n"); p.stdin.flush()
    except BrokenPipeError:
        pass
    answer = p.stdout.readline()
    if not answer:
        p.wait(); errors.seek(0)
        sys.exit("it ended (exit code %s) before answering %s; its last words: %s" % (p.returncode, json.loads(line), errors.read()[-600:]))
    print(json.dumps({"answer": json.loads(answer), "seconds": time.monotonic() - t}), flush=True)
p.stdin.close(); p.wait()
`, data + ".stderr", desktopProgram, "--driver", "--render", "--quiet", "--size", "1280x720", "--data-dir", data],
    {input: script, encoding: "utf8", env: {...process.env, SDL_VIDEODRIVER: "offscreen", ASAN_OPTIONS: "detect_leaks=0"},
     timeout: 600000, maxBuffer: 64 << 20});
    if (timed.status !== 0) {
      console.log(`     the desktop program failed: ${(timed.stderr || "").slice(-600)}`);
      return null;
    }
    return timed.stdout.trim().split("\n").map((l) => JSON.parse(l));
  } finally {
    fs.rmSync(data, {recursive: true, force: true});
    fs.rmSync(data + ".stderr", {force: true});
  }
}

// The busiest harbour view, as the render benchmark sets it up (bench/render_bench.cpp): port 1, a cargo
// job under way on its route line, the HUD, the chase camera, the traffic.
const kHarbourSetup = ['{"cmd":"step","seconds":0.1}', '{"cmd":"play","mode":"harbour","ship":0,"port":0}',
                       '{"cmd":"step","seconds":0.5}', '{"cmd":"tap","handler":"PlayUI.OnSkipTutorialClick"}',
                       '{"cmd":"step","seconds":0.3}', '{"cmd":"place","ref":"/Port1/Jobs"}', '{"cmd":"step","seconds":1}',
                       '{"cmd":"tap","handler":"PlayUI.SelectCargoJob","args":[0]}', '{"cmd":"step","seconds":4}',
                       '{"cmd":"input","throttle":1,"steer":0.04}', '{"cmd":"step","seconds":6}'];
const kMenuLines = ['{"cmd":"step","seconds":2}', '{"cmd":"tap","handler":"LoadingGame.SkipIntro"}',
                    '{"cmd":"step","seconds":5}'];

// --- The player's page --------------------------------------------------------------------------------------

async function checkPlayersPage(browser, server) {
  const lines = [];
  const page = await openPage(browser, server.url, lines);
  const start = await ready(page);
  if (!check("the game draws its first frame (window.quayside.ready)", start.ok, start.error)) {
    console.log("     " + lines.slice(-20).join("\n     "));
    return;
  }
  figure("navigation to the first frame, first visit", `${start.ms.toFixed(0)} ms`);
  check("the first scene is logged", lines.some((l) => /^Quayside [\d.]+: scene Loading$/.test(l)), lines.join(" | "));
  // The web app manifest (a home screen's install) and its icons.
  const manifest = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    const m = await (await fetch(link.href)).json();
    const icons = [];
    for (const icon of m.icons || []) {
      const answer = await fetch(new URL(icon.src, link.href));
      const bytes = new Uint8Array(await answer.arrayBuffer());
      const picture = await createImageBitmap(new Blob([bytes], {type: "image/png"})).catch(() => null);
      icons.push({src: icon.src, sizes: icon.sizes, ok: answer.ok, drawn: picture ? `${picture.width}x${picture.height}` : null});
    }
    return {display: m.display, orientation: m.orientation, start: m.start_url, icons};
  });
  check("the web app manifest: fullscreen, landscape, its icons there at their sizes",
        manifest.display === "fullscreen" && manifest.orientation === "landscape" && manifest.icons.length >= 2 &&
        manifest.icons.every((i) => i.ok && i.drawn === i.sizes), JSON.stringify(manifest));
  const gl = await page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const context = typeof GL !== "undefined" && GL.currentContext;
    const info = context && context.GLctx.getExtension("WEBGL_debug_renderer_info");
    return {version: context ? context.version : 0, css: [canvas.clientWidth, canvas.clientHeight],
            drawn: [canvas.width, canvas.height],
            renderer: info ? context.GLctx.getParameter(info.UNMASKED_RENDERER_WEBGL) : "?"};
  });
  check("the game draws on WebGL2, the canvas filling the page", gl.version === 2 && gl.drawn[0] === 1280 &&
        gl.drawn[1] === 720 && gl.css[0] === 1280, JSON.stringify(gl));
  console.log(`     on ${gl.renderer}`);
  const say = driverOf(page);
  const refused = await say('{"cmd":"step","seconds":1}');
  check("in real time the driver refuses step, saying why", refused.ok === false && /\?driver/.test(refused.error),
        JSON.stringify(refused));
  const fingers = await Fingers.on(page);
  // A headless browser lets any page play sound: the audio is held as a player's browser holds it until
  // a gesture.
  const audioBefore = await page.evaluate(async () => {
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (!audio) {
      return "no audio";
    }
    await audio.suspend();
    return audio.state;
  });
  check("a touch on the intro's CONTINUE (at its rect from get) reaches the main menu",
        await tapWidget(fingers, say, "/LoadingCanvas/IntroPanel/ContinueButton") &&
        (await shownRect(say, "/Canvas/MainMenuPanel/PlayButton")) !== null);
  const audioAfter = await until(() => page.evaluate(() => Module.SDL2.audioContext.state === "running" && "running"),
                                 3000);
  check("the browser's audio, held until a gesture, starts with the first touch",
        audioBefore === "suspended" && audioAfter === "running",
        `${audioBefore} -> ${audioAfter}`);
  check("a touch on CLAIM takes the first day's reward",
        await tapWidget(fingers, say, "/DailyRewards/Canvas/Claim") &&
        (await until(async () => (await say('{"cmd":"get","ref":"GameManager.Currency"}')).value === 200, 5000)) !== null);
  await tapWidget(fingers, say, "/DailyRewards/Canvas/RewardPanel/Close");
  await until(async () => {
    const panel = await say('{"cmd":"get","ref":"/DailyRewards/Canvas/RewardPanel"}');
    return !(panel.ok && panel.object && panel.object.visible);
  }, 10000);
  // The menu's links: an https page in a new tab, a store link logged as one a browser cannot open.
  await say('{"cmd":"log"}');
  const opened = page.browser().waitForTarget((t) => t.url().includes("privacy-policy"), {timeout: 8000})
                   .then(() => true, () => false);
  await tapWidget(fingers, say, "/Canvas/MainMenuPanel/PrivacyButton");
  check("PRIVACY opens its https page in a new tab", await opened);
  const log = await until(async () => (await say('{"cmd":"log"}')).lines.find((l) => /^Link opened in a new tab: /.test(l)),
                          3000);
  check("... and the log says so", log !== null && /quayside-games\.com\/privacy-policy/.test(log), String(log));
  // The new tab has the focus: the game's page comes back to the front (a page behind draws no frame and
  // takes no touch).
  const backToGame = async () => {
    for (const other of await page.browser().pages()) {
      if (other !== page) {
        await other.close();
      }
    }
    await page.bringToFront();
    // As a player's browser does when its tab comes back: the page has the focus again (a headless
    // browser's tabs have no window to give it).
    await (await page.target().createCDPSession()).send("Emulation.setFocusEmulationEnabled", {enabled: true});
    const focused = await until(() => page.evaluate(() => document.hasFocus()), 5000);
    if (!focused) {
      throw new Error("the game's page did not get the focus back");
    }
  };
  await backToGame();
  // RATE US: the store link, which a browser cannot open, is logged; the store's web page opens instead.
  const storePage = page.browser().waitForTarget((t) => t.url().includes("play.google.com/store/apps/details"),
                                                 {timeout: 8000}).then(() => true, () => false);
  await tapWidget(fingers, say, "/Canvas/MainMenuPanel/RateButton");
  const logged = await until(async () => {
    const log = await say('{"cmd":"log"}');
    return log.lines.some((l) => /store links \(market:\/\/\) cannot be opened in a browser/.test(l)) &&
           log.lines.some((l) => /^Link opened in a new tab: https:\/\/play\.google\.com\//.test(l)) && log.lines;
  }, 5000);
  check("RATE US: its store link is logged as one a browser cannot open, the store's web page opens in a new tab",
        logged !== null && await storePage);
  await backToGame();
  // The mouse: SETTINGS and its CLOSE clicked.
  const click = async (ref) => {
    const rect = await until(async () => {
      const still = await shownRect(say, ref);
      return still && await pressable(say, ref) && still;
    }, 15000, 250);
    if (!rect) {
      return false;
    }
    const p = await fingers.centreOf(rect);
    await page.mouse.move(p.x, p.y);
    await page.mouse.down();
    await fingers.frames();
    await page.mouse.up();
    return true;
  };
  check("the mouse: a click on SETTINGS opens them, a click on CLOSE closes them",
        await click("/Canvas/MainMenuPanel/SettingsButton") && await click("/Canvas/SettingsPanel/CloseButton") &&
        (await until(async () => !(await say('{"cmd":"get","ref":"/Canvas/SettingsPanel"}')).object.visible, 10000)) !== null);
  const tappedPlay = await tapWidget(fingers, say, "/Canvas/MainMenuPanel/PlayButton");
  check("a touch on PLAY opens the showroom",
        tappedPlay && (await shownRect(say, "/Canvas/ShipSelectionPanel/PlayButtonOnShipSelection")) !== null,
        `PLAY ${tappedPlay ? "touched" : "not shown"}; the log: ${(await say('{"cmd":"log"}')).lines.slice(-8).join(" | ")}; ` +
        `focus ${await page.evaluate(() => document.hasFocus())}, ${await page.evaluate(() => document.visibilityState)}`);
  await page.screenshot({path: path.join(outDir, "showroom.png")});

  await page.reload({waitUntil: "load"});
  const again = await ready(page);
  figure("navigation to the first frame, a reload", again.ok ? `${again.ms.toFixed(0)} ms` : again.error);
  const kept = await say('{"cmd":"get","ref":"GameManager.Currency"}');
  check("a reload keeps the coins", again.ok && kept.value === 200, JSON.stringify(kept));

  // Offline: the service worker's copy of the site.
  const controlled = await until(() => page.evaluate(() => navigator.serviceWorker.controller !== null), 20000, 250);
  await server.stop();
  const down = await new Promise((resolve) => {
    require("http").get(server.url, () => resolve(false)).on("error", () => resolve(true));
  });
  await page.reload({waitUntil: "load", timeout: 30000}).catch(() => {});
  const offline = await ready(page).catch((e) => ({ok: false, error: String(e)}));
  const offlineCoins = offline.ok ? await say('{"cmd":"get","ref":"GameManager.Currency"}') : {};
  check("with the server stopped, a reload starts from the service worker, the coins kept",
        controlled && offline.ok && offlineCoins.value === 200,
        `controlled ${controlled}, ${JSON.stringify(offline)}, ${JSON.stringify(offlineCoins)}`);
  // The worker answers for the page only: the server really was gone.
  check("(the server was down meanwhile)", down);
  await server.start();

  // Two fingers at once: the throttle lever pushed up and the wheel turned, in a harbour run.
  check("a harbour run starts, its tutorial skipped", await startHarbourRun(say));
  await checkTwoFingers(page, say, fingers, "");
  await checkKeysAndPad(page, say);
  await page.close();
}

// Starts a harbour run in real time and waits until it can be sailed: its tutorial (shown in the first
// run only) skipped, the throttle lever shown. False when it does not come within a generous guard.
async function startHarbourRun(say) {
  if (!(await say('{"cmd":"play","mode":"harbour","ship":0,"port":0}')).ok) {
    return false;
  }
  return (await until(async () => {
    if ((await say('{"cmd":"tap","handler":"PlayUI.OnSkipTutorialClick"}')).ok) {
      return false;  // skipped: the lever is looked for next time
    }
    const tutorial = await say('{"cmd":"get","ref":"/Canvas/PlayUI/TutorialPanel"}');
    const lever = await say('{"cmd":"get","ref":"/Canvas/PlayUI/PlayPanel/ThrottleSlider"}');
    return !(tutorial.ok && tutorial.object.visible) && lever.ok && lever.object.visible;
  }, 30000, 250)) !== null;
}

// The keyboard's Up, then a gamepad (the browser's gamepad API: a standard pad, plugged in while the run
// goes on), drive the ship from a fresh harbour run each.
async function checkKeysAndPad(page, say) {
  const fresh = async () => {
    await startHarbourRun(say);
    return (await say('{"cmd":"get","ref":"Gameplay.Instance"}')).object;
  };
  const since = async (before) => {
    const after = (await say('{"cmd":"get","ref":"Gameplay.Instance"}')).object;
    return {moved: Math.hypot(after.position[0] - before.position[0], after.position[2] - before.position[2]),
            turned: Math.abs(((after.yaw - before.yaw + 540) % 360) - 180)};
  };
  // Each waits until the ship has answered, up to a generous guard.
  let start = await fresh();
  await page.keyboard.down("ArrowUp");
  let keys = null;
  await until(async () => (keys = await since(start)).moved > 1, 20000, 200);
  await page.keyboard.up("ArrowUp");
  check("the keyboard's Up drives the ship", keys.moved > 1, JSON.stringify(keys));

  start = await fresh();
  await say('{"cmd":"log"}');
  let padSeen = false;
  await page.evaluate(() => {
    const pad = {id: "Check pad (STANDARD GAMEPAD)", index: 0, connected: true, mapping: "standard",
                 timestamp: performance.now(), axes: [0, 0, 0, 0],
                 buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
    window.qsCheckPad = pad;
    navigator.getGamepads = () => [pad, null, null, null];
    const tick = () => {
      pad.timestamp = performance.now();
      requestAnimationFrame(tick);
    };
    tick();
    const plugged = new Event("gamepadconnected");
    plugged.gamepad = pad;
    window.dispatchEvent(plugged);
  });
  await until(async () => (await say('{"cmd":"log"}')).lines.includes("Gamepad connected: Standard Gamepad") &&
                          (padSeen = true), 10000, 100);
  // The right trigger held, the left stick pushed right as a thumb pushes it.
  await page.evaluate(async () => {
    const pad = window.qsCheckPad;
    pad.buttons[7] = {pressed: true, touched: true, value: 1};
    for (const x of [0.05, 0.3, 0.6, 0.9]) {
      pad.axes = [x, 0, 0, 0];
      await new Promise((resolve) => setTimeout(resolve, 80));
    }
  });
  let pad = null;
  await until(async () => (pad = await since(start)).moved > 1 && pad.turned > 0.5, 20000, 200);
  check("a gamepad plugged in drives and steers the ship (its trigger and its stick)",
        padSeen && pad.moved > 1 && pad.turned > 0.5, `${JSON.stringify(pad)}, "Gamepad connected" logged: ${padSeen}`);
  await page.evaluate(() => {
    window.qsCheckPad.buttons[7] = {pressed: false, touched: false, value: 0};
    window.qsCheckPad.axes = [0, 0, 0, 0];
  });
}

// Holds the lever and the wheel with two fingers: the lever follows one, the wheel the other, and the ship
// moves off and turns.
async function checkTwoFingers(page, say, fingers, prefix) {
  const lever = await shownRect(say, "/Canvas/PlayUI/PlayPanel/ThrottleSlider");
  const wheel = await shownRect(say, "/Canvas/PlayUI/PlayPanel/Steering");
  if (!check(`${prefix}the harbour run shows the lever and the wheel`, lever && wheel)) {
    return;
  }
  const k = await fingers.scale();
  const leverX = (lever[0] + lever[2] / 2) * k;
  const leverFrom = (lever[1] + lever[3] * 0.95) * k;
  const leverTo = (lever[1] + lever[3] * 0.02) * k;
  const cx = (wheel[0] + wheel[2] / 2) * k;
  const cy = (wheel[1] + wheel[3] / 2) * k;
  const r = wheel[3] * 0.4 * k;
  const shipBefore = (await say('{"cmd":"get","ref":"Gameplay.Instance"}')).object;
  await fingers.send("touchStart", [{x: leverX, y: leverFrom, id: 1}, {x: cx, y: cy - r, id: 2}]);
  for (let i = 1; i <= 12; i++) {
    const t = i / 12;
    const a = t * Math.PI;  // half a turn to starboard
    await fingers.send("touchMove", [{x: leverX, y: leverFrom + (leverTo - leverFrom) * t, id: 1},
                                     {x: cx + Math.sin(a) * r, y: cy - Math.cos(a) * r, id: 2}]);
    await sleep(25);
  }
  // Both fingers held until the ship is under way and turning, up to a generous guard.
  let lifted = 0;
  let moved = 0;
  let turned = 0;
  await until(async () => {
    lifted = (await say('{"cmd":"get","ref":"Gameplay.ThrottleSlider.value"}')).value;
    const shipAfter = (await say('{"cmd":"get","ref":"Gameplay.Instance"}')).object;
    moved = Math.hypot(shipAfter.position[0] - shipBefore.position[0], shipAfter.position[2] - shipBefore.position[2]);
    turned = Math.abs(((shipAfter.yaw - shipBefore.yaw + 540) % 360) - 180);
    return lifted > 0.9 && moved > 1 && turned > 0.5;
  }, 20000, 200);
  await fingers.send("touchEnd", []);
  // (Without the wheel the ship holds its heading: it turns only while the wheel is over.)
  check(`${prefix}two fingers at once: the lever full ahead and the wheel turned, the ship under way and turning`,
        lifted > 0.9 && moved > 1 && turned > 0.5,
        `lever ${lifted}, moved ${moved.toFixed(2)} m, turned ${turned.toFixed(2)} degrees`);
}

// The loading bar, on a first visit with the network held to 40 Mbit/s (so that the data does not come
// from this machine's own server in one piece): it moves as the data comes, then gives way to the game.
async function checkLoadingBar(browser, server) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width: 1280, height: 720, hasTouch: true});
  await page.emulateNetworkConditions({download: 40e6 / 8, upload: 10e6 / 8, latency: 20});
  await page.evaluateOnNewDocument(() => {
    window.qsCheckBar = [];
    new MutationObserver(() => {
      const fill = document.getElementById("fill");
      if (fill && window.qsCheckBar[window.qsCheckBar.length - 1] !== fill.style.width) {
        window.qsCheckBar.push(fill.style.width);
      }
    }).observe(document, {subtree: true, attributes: true, attributeFilter: ["style"]});
  });
  await page.goto(server.url, {waitUntil: "load", timeout: 60000});
  const start = await ready(page);
  const bar = await page.evaluate(() => ({widths: window.qsCheckBar,
                                          gone: document.getElementById("loading").classList.contains("gone")}));
  const between = bar.widths.filter((w) => parseFloat(w) > 0 && parseFloat(w) < 100);
  check("a loading bar moves as the data comes, then gives way to the game",
        start.ok && bar.gone && bar.widths[bar.widths.length - 1] === "100%" && between.length >= 1,
        JSON.stringify({start, ...bar}));
  await context.close();
}

// --- A phone on its side ---------------------------------------------------------------------------------

const kPhone = {viewport: {width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true},
                userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) " +
                           "Chrome/126.0 Mobile Safari/537.36"};

async function checkPhone(browser, server) {
  const context = await browser.createBrowserContext();
  const lines = [];
  const page = await openPage(context, server.url, lines, {emulate: kPhone});
  const start = await ready(page);
  if (!check("on a phone on its side the game starts", start.ok, start.error)) {
    await context.close();
    return;
  }
  const size = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    return {css: [c.clientWidth, c.clientHeight], drawn: [c.width, c.height], ratio: devicePixelRatio,
            turn: getComputedStyle(document.getElementById("turn")).display};
  });
  check("the canvas is drawn at the device's pixel ratio, capped at 2", size.ratio === 3 && size.drawn[0] === 1688 &&
        size.drawn[1] === 780 && size.css[0] === 844 && size.turn === "none", JSON.stringify(size));
  const say = driverOf(page);
  const fingers = await Fingers.on(page);
  // Pictures at the page's CSS size (a third of the device's pixels: quicker to take and as telling).
  const shot = async (name) => {
    const [width, height] = await page.evaluate(() => [innerWidth, innerHeight]);
    await page.screenshot({path: path.join(outDir, `phone-${name}.png`),
                           clip: {x: 0, y: 0, width, height, scale: 1 / kPhone.viewport.deviceScaleFactor}});
  };
  // Touches a row of widgets, each once it is shown and still, a picture before each touch; the refs of
  // those that never showed.
  const walk = async (way) => {
    for (const [ref, name] of way) {
      // Shown and still (its panel's tween has ended), and nothing in front of it.
      const rect = await until(async () => {
        const still = await shownRect(say, ref, 20000);
        return still && await pressable(say, ref) && still;
      }, 20000, 250);
      await shot(name);
      if (!rect) {
        return [ref];
      }
      await fingers.tap(rect);
    }
    return [];
  };
  const checkUpright = async () => {
    await page.setViewport({...kPhone.viewport, width: 390, height: 844, isLandscape: false});
    const upright = await until(
      () => page.evaluate(() => getComputedStyle(document.getElementById("turn")).display === "flex"), 3000);
    await shot("upright");
    check("held upright, the page asks to turn the phone", upright !== null);
  };
  if (process.env.QS_WEB_PHONE === "short") {
    // The short visit (CI's): the first tap, on the intro's CONTINUE, fills the screen; held upright, the
    // page asks to turn the phone. The long walk through the game by touch is left out.
    const first = await walk([["/LoadingCanvas/IntroPanel/ContinueButton", "intro"]]);
    const filled = first.length === 0 &&
      (await until(() => page.evaluate(() => document.fullscreenElement !== null), 5000)) !== null;
    check("the first tap made the game fill the screen", filled, "not shown: " + first.join(", "));
    await checkUpright();
    await context.close();
    return;
  }
  const saved = async (key, value) => (await until(async () => (await say('{"cmd":"prefs"}')).saved[key] === value,
                                                   10000)) !== null;
  // The daily reward, then the settings: the steering set to the arrows and back to the wheel.
  let missed = await walk([["/LoadingCanvas/IntroPanel/ContinueButton", "intro"], ["/DailyRewards/Canvas/Claim", "menu"],
                           ["/DailyRewards/Canvas/RewardPanel/Close", "reward"],
                           ["/Canvas/MainMenuPanel/SettingsButton", "menu-2"],
                           ["/Canvas/SettingsPanel/ArrowsButton", "settings"]]);
  const fullscreen = await page.evaluate(() => document.fullscreenElement !== null);
  check("on the phone, the daily reward taken by touch", missed.length === 0 && await saved("Curreny", 200),
        "not shown: " + missed.join(", "));
  const arrows = missed.length === 0 && await saved("PlayerControl", 1);
  missed = missed.length ? missed : await walk([["/Canvas/SettingsPanel/SteeringButton", "settings-arrows"]]);
  check("on the phone, the settings: the arrows chosen by touch, then the wheel, each saved",
        arrows && missed.length === 0 && await saved("PlayerControl", 0), "not shown: " + missed.join(", "));
  missed = missed.length ? missed : await walk([
    ["/Canvas/SettingsPanel/CloseButton", "settings-wheel"], ["/Canvas/MainMenuPanel/PlayButton", "menu-3"],
    ["/Canvas/ShipSelectionPanel/PlayButtonOnShipSelection", "showroom"],
    ["/Canvas/ModeSelectionPanel/HarbourModeButton", "modes"], ["/Canvas/PortSelectionPanel/Port1", "ports"],
    ["/Canvas/PlayUI/TutorialPanel/SkipButton", "tutorial"]]);
  check("by touch from the menu to a harbour run: the showroom, the modes, the ports, the tutorial",
        missed.length === 0, "not shown: " + missed.join(", "));
  check("the first tap made the game fill the screen", fullscreen);
  if (missed.length === 0) {
    await checkTwoFingers(page, say, fingers, "on the phone, ");
    await shot("harbour");
    figure("the wasm heap after a harbour run on the phone (it never shrinks)",
           `${(await page.evaluate(() => HEAPU8.length) / 1048576).toFixed(1)} MiB`);
    // A job: the ship put at port 1's job point (the driver's place), the first cargo job chosen by touch.
    await say('{"cmd":"place","ref":"/Port1/Jobs"}');
    const job = await walk([["/Canvas/PlayUI/CargoJobSelectionPanel/CargoJobsRect/Row1", "jobs"]]);
    const underWay = job.length === 0 &&
      (await until(async () => (await say('{"cmd":"get","ref":"LevelManager.IsInJob"}')).value === true, 20000)) !== null;
    await shot("job");
    check("on the phone, a cargo job chosen by touch at the job point is under way", underWay,
          job.length ? "not shown: " + job.join(", ") : "LevelManager.IsInJob stayed false");
  }

  // A reload keeps it all; then a parking level by touch.
  await page.reload({waitUntil: "load"});
  const again = await ready(page);
  const after = again.ok ? (await say('{"cmd":"prefs"}')).saved : {};
  check("on the phone, a reload keeps the coins and the settings", after.Curreny === 200 && after.PlayerControl === 0,
        JSON.stringify(again.ok ? after : again));
  // The intro shows again after a reload unless the menu comes first.
  const intro = await until(async () => {
    const answer = await say('{"cmd":"get","ref":"/LoadingCanvas/IntroPanel/ContinueButton"}');
    const menu = await say('{"cmd":"get","ref":"/Canvas/MainMenuPanel/PlayButton"}');
    return (answer.ok && answer.object.visible && "intro") || (menu.ok && menu.object.visible && "menu");
  }, 20000, 250);
  const parking = await walk([...(intro === "intro" ? [["/LoadingCanvas/IntroPanel/ContinueButton", "intro-2"]] : []),
                              ["/Canvas/MainMenuPanel/PlayButton", "menu-4"],
                              ["/Canvas/ShipSelectionPanel/PlayButtonOnShipSelection", "showroom-2"],
                              ["/Canvas/ModeSelectionPanel/ParkingModeButton", "modes-2"],
                              ["/Canvas/LevelSelectionPanel/Level1", "levels"],
                              ["/Canvas/LevelSelectionPanel/PlayButton", "level-1"]]);
  const level = parking.length === 0 && (await until(async () => {
    const area = await say('{"cmd":"get","ref":"/ParkingArea/ParkingLevel1"}');
    const lever = await say('{"cmd":"get","ref":"/Canvas/PlayUI/PlayPanel/ThrottleSlider"}');
    return area.ok && area.object.active && lever.ok && lever.object.visible;
  }, 20000, 250)) !== null;
  await shot("parking");
  check("on the phone, by touch from the menu to the first parking level, its lever shown", level,
        parking.length ? "not shown: " + parking.join(", ") : "the level did not start");
  await checkUpright();
  await context.close();
}

// --- Storage the browser refuses ---------------------------------------------------------------------------

async function checkRefusedStorage(browser, server) {
  const cases = [
    {name: "storage refused at the start (a private window)",
     refuse: () => {
       indexedDB.open = () => { throw new DOMException("The user denied permission to access the database.", "SecurityError"); };
     },
     reason: /could not be opened when the game started \(SecurityError/},
    {name: "a full storage quota",
     refuse: () => {
       const put = IDBObjectStore.prototype.put;
       IDBObjectStore.prototype.put = function (...args) {
         if (window.qsQuotaFull) {
           throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
         }
         return put.apply(this, args);
       };
     },
     quota: true, reason: /did not keep the saved game \(QuotaExceededError/},
  ];
  for (const c of cases) {
    const context = await browser.createBrowserContext();
    const lines = [];
    const page = await openPage(context, server.url, lines, {beforeStart: c.refuse});
    const start = await ready(page);
    const say = driverOf(page);
    if (c.quota) {
      await page.evaluate(() => { window.qsQuotaFull = true; });
      await say('{"cmd":"call","op":"GameManager.UpdateCurrencyStatus","args":[5]}');
    }
    const notice = await until(async () => {
      const answer = await say('{"cmd":"get","ref":"/SaveNotice/Notice"}');
      return answer.ok && answer.object && answer.object.visible;
    }, 5000);
    const prefs = await say('{"cmd":"prefs"}');
    const fingers = await Fingers.on(page);
    const playsOn = await tapWidget(fingers, say, "/LoadingCanvas/IntroPanel/ContinueButton") &&
                    (await shownRect(say, "/Canvas/MainMenuPanel/PlayButton")) !== null;
    check(`${c.name}: the save notice shows and the game plays on`, start.ok && notice && c.reason.test(prefs.save_error) &&
          playsOn, `${JSON.stringify(start)}, notice ${notice}, ${JSON.stringify(prefs).slice(0, 400)}`);
    if (c.quota) {
      await page.screenshot({path: path.join(outDir, "save-notice.png")});
      // Room again: the next save gets through and the notice goes.
      await page.evaluate(() => { window.qsQuotaFull = false; });
      await say('{"cmd":"call","op":"GameManager.UpdateCurrencyStatus","args":[5]}');
      const gone = await until(async () => !(await say('{"cmd":"get","ref":"/SaveNotice/Notice"}')).object.visible, 5000);
      const after = await say('{"cmd":"prefs"}');
      check("with room again, the next save is kept and the notice goes",
            gone && after.save_error === undefined && Object.keys(after.pending).length === 0, JSON.stringify(after).slice(0, 300));
    }
    await context.close();
  }
}

// --- The automation protocol ------------------------------------------------------------------------------

async function checkDriver(browser, server) {
  const context = await browser.createBrowserContext();
  const driven = await openPage(context, server.url + "?driver", []);
  await ready(driven);
  const say = driverOf(driven);
  const first = await say('{"cmd":"step","seconds":2}');
  check("step answers the counters in the first scene",
        first.ok === true && first.scene === "Loading" && first.real_time === 2, JSON.stringify(first));
  const coins = await say('{"cmd":"get","ref":"GameManager.Currency"}');
  check("the first launch credits 100 coins", coins.ok === true && coins.value === 100, JSON.stringify(coins));
  const skip = await say('{"cmd":"tap","handler":"LoadingGame.SkipIntro"}');
  check("the intro's continue button is tapped", skip.ok === true, JSON.stringify(skip));
  const menu = await say('{"cmd":"step","seconds":5}');
  check("the loading routine reaches the main menu", menu.ok === true && menu.scene === "MainMenu", JSON.stringify(menu));
  const refusedSetup = [];
  for (const line of kHarbourSetup.slice(0, -2)) {
    const answer = await say(line);
    if (answer.ok !== true) {
      refusedSetup.push(line + " -> " + JSON.stringify(answer));
    }
  }
  const before = (await say('{"cmd":"get","ref":"Gameplay.Instance"}')).object;
  const input = await say('{"cmd":"input","throttle":1,"steer":0.04}');
  await say('{"cmd":"step","seconds":6}');
  const after = (await say('{"cmd":"get","ref":"Gameplay.Instance"}')).object;
  const moved = before && after ? Math.hypot(after.position[0] - before.position[0], after.position[2] - before.position[2]) : 0;
  check("a harbour run starts and the ship moves under input", refusedSetup.length === 0 && input.ok && moved > 5,
        `${refusedSetup.join("; ")} moved ${moved.toFixed(2)} m`);
  // The engine's own speed, without a face: 600 frames of 1/60 s in one step.
  const timed = JSON.parse(await driven.evaluate(async () => {
    const t0 = performance.now();
    const answer = JSON.parse(await window.quayside.driver('{"cmd":"step","seconds":10}'));
    return JSON.stringify({answer, ms: performance.now() - t0});
  }));
  check("10 s of the harbour run", timed.answer.ok === true && timed.answer.scene === "GamePlay", JSON.stringify(timed.answer));
  figure("600 frames of the harbour run without a face", `${(timed.ms / 600).toFixed(3)} ms a frame`);
  // Many saves, each kept by the browser before its answer.
  const start = await say('{"cmd":"get","ref":"GameManager.Currency"}');
  const saves = await driven.evaluate(async () => {
    const t0 = performance.now();
    for (let coins = 1; coins <= 1500; coins++) {
      await window.quayside.driver(`{"cmd":"call","op":"GameManager.UpdateCurrencyStatus","args":[${coins}]}`);
    }
    return {prefs: JSON.parse(await window.quayside.driver('{"cmd":"prefs"}')), ms: performance.now() - t0};
  });
  const expected = start.value + (1500 * 1501) / 2;
  check("1500 saves, each kept by the browser before its answer, all in the store",
        saves.prefs.ok === true && saves.prefs.saved.Curreny === expected && saves.prefs.save_error === undefined,
        `expected ${expected}: ${JSON.stringify(saves.prefs).slice(0, 300)}`);
  figure("a save kept in IndexedDB, driver call included", `${(saves.ms / 1500).toFixed(2)} ms`);
  const kept = await driven.evaluate(() => new Promise((resolve) => {
    const open = indexedDB.open("/save");
    open.onsuccess = () => {
      const get = open.result.transaction("FILE_DATA").objectStore("FILE_DATA").get("/save/prefs.sqlite");
      get.onsuccess = () => resolve(get.result ? get.result.contents.length : 0);
      get.onerror = () => resolve(-1);
    };
    open.onerror = () => resolve(-1);
  }));
  check("the store file is in IndexedDB", kept > 0, String(kept));
  const bad = await say("not json");
  check("a malformed line gets the desktop's error", bad.ok === false && bad.error === "malformed line: not JSON",
        JSON.stringify(bad));
  const noPicture = await say('{"cmd":"screenshot","file":"x.png"}');
  check("screenshot without ?render says what it needs", noPicture.ok === false && /\?driver&render/.test(noPicture.error),
        JSON.stringify(noPicture));
  await context.close();
}

// With ?render: the menu's picture beside the desktop's, and the busiest harbour view's frame time.
async function checkRendered(browser, server) {
  const context = await browser.createBrowserContext();
  const page = await openPage(context, server.url + "?driver&render&size=1280x720", []);
  await ready(page);
  const say = driverOf(page);
  for (const line of kMenuLines) {
    await say(line);
  }
  const shot = await say('{"cmd":"screenshot","file":"menu.png"}');
  let web = null;
  if (check("screenshot answers the menu's picture as a PNG data URL",
            shot.ok && shot.width === 1280 && shot.height === 720 && /^data:image\/png;base64,/.test(shot.data_url || ""),
            JSON.stringify(shot).slice(0, 200))) {
    const bytes = Buffer.from(shot.data_url.split(",")[1], "base64");
    fs.writeFileSync(path.join(outDir, "menu-web.png"), bytes);
    web = readPng(bytes);
  }
  const menuFile = path.join(outDir, "menu-desktop.png");
  const desktopMenu = runDesktop([...kMenuLines, JSON.stringify({cmd: "screenshot", file: menuFile})]);
  if (!desktopProgram) {
    console.log("SKIP the menu beside the desktop's: no desktop program given");
  } else if (!check("the desktop program draws the menu on the same lines", desktopMenu !== null,
                    `${desktopProgram} --driver --render failed (its message above)`)) {
    // nothing to compare
  } else if (web) {
    const difference = comparePictures(web, readPng(fs.readFileSync(menuFile)));
    check("the menu's picture is the desktop's (at most 0.5 % of its pixels off by more than 8 of 255)",
          difference && difference.over8 <= 0.005, JSON.stringify(difference));
    if (difference) {
      figure("the menu beside the desktop's", `mean difference ${difference.meanDifference.toFixed(3)} of 255, ` +
             `${(100 * difference.over8).toFixed(3)} % of pixels off by more than 8, ` +
             `${(100 * difference.over32).toFixed(3)} % by more than 32, PSNR ${difference.psnr.toFixed(1)} dB`);
    }
  }
  if (!measureFrames) {
    console.log("     (the frame-time figures are measured with tools/web.sh --check --figures)");
    await context.close();
    return;
  }
  // The busiest harbour view, in a fresh run: 600 frames drawn, each one finished before its time is read.
  await page.goto(server.url + "?driver&render&size=1280x720", {waitUntil: "load"});
  await ready(page);
  for (const line of kHarbourSetup) {
    await say(line);
  }
  const frames = await page.evaluate(async () => {
    const gl = GL.currentContext.GLctx;
    const pixel = new Uint8Array(4);
    const times = [];
    for (let i = 0; i < 600; i++) {
      const t0 = performance.now();
      await window.quayside.driver('{"cmd":"step","seconds":0.016666666666666666}');
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);  // waits for the frame to be drawn
      times.push(performance.now() - t0);
    }
    times.sort((a, b) => a - b);
    return {median: times[300], p99: times[594], heap: HEAPU8.length};
  });
  const harbourShot = await say('{"cmd":"screenshot","file":"harbour.png"}');
  const harbourFile = path.join(outDir, "harbour-desktop.png");
  const desktopLines = [...kHarbourSetup, ...Array(600).fill('{"cmd":"step","seconds":0.016666666666666666}'),
                        JSON.stringify({cmd: "screenshot", file: harbourFile})];
  const desktop = runDesktop(desktopLines);
  if (harbourShot.ok) {
    const bytes = Buffer.from(harbourShot.data_url.split(",")[1], "base64");
    fs.writeFileSync(path.join(outDir, "harbour-web.png"), bytes);
    if (desktop) {
      // The ship and the traffic sail by each build's own arithmetic: after 23 s their poses differ a
      // little, so this picture is compared for the figure only.
      const d = comparePictures(readPng(bytes), readPng(fs.readFileSync(harbourFile)));
      if (d) {
        figure("the busiest harbour view beside the desktop's", `mean difference ${d.meanDifference.toFixed(2)} of 255, ` +
               `${(100 * d.over8).toFixed(2)} % of pixels off by more than 8, PSNR ${d.psnr.toFixed(1)} dB`);
      }
    }
  }
  let beside = "";
  if (desktop) {
    const times = desktop.slice(kHarbourSetup.length, kHarbourSetup.length + 600).map((d) => d.seconds * 1000)
                    .sort((a, b) => a - b);
    beside = `; the desktop program on llvmpipe, the same frames: median ${times[300].toFixed(1)} ms, ` +
             `99th percentile ${times[594].toFixed(1)} ms`;
  }
  figure("the busiest harbour view at 1280 x 720 on SwiftShader", `median ${frames.median.toFixed(1)} ms, 99th ` +
         `percentile ${frames.p99.toFixed(1)} ms a frame${beside}`);
  figure("the wasm heap's peak (it never shrinks)", `${(frames.heap / 1048576).toFixed(1)} MiB`);
  await context.close();
}

// The cross-promotion's requests on the page's fetch(), from the local feed server (tools/cp_server, with
// --cors): the icon feed and its pictures come, and the pop-up feed, made too long, is cut at its cap.
async function checkWebRequests(browser, server) {
  const feeds = childProcess.spawn("python3", [path.join(repository, "tools/cp_server/cp_server.py"), "--port", "0",
                                               "--cors", "--quiet"], {stdio: ["pipe", "pipe", "ignore"]});
  const context = await browser.createBrowserContext();
  try {
    const replies = [];
    let pending = "";
    feeds.stdout.on("data", (data) => {
      pending += data;
      let end;
      while ((end = pending.indexOf("\n")) >= 0) {
        replies.push(JSON.parse(pending.slice(0, end)));
        pending = pending.slice(end + 1);
      }
    });
    const reply = async () => {
      if (!(await until(() => replies.length > 0, 15000, 50))) {
        throw new Error("the feed server did not answer");
      }
      return replies.shift();
    };
    const {host} = await reply();
    feeds.stdin.write(JSON.stringify({path: "/cp/xmls/googlepopupadcp.xml", stream: 400000, announce: false}) + "\n");
    await reply();
    const page = await openPage(context, `${server.url}?driver&set=cross_promotion_host=${host}`, []);
    await ready(page);
    const say = driverOf(page);
    await say('{"cmd":"step","seconds":2}');
    const skipped = await say('{"cmd":"tap","handler":"LoadingGame.SkipIntro"}');
    check("the intro's button is tapped with the feed server set", skipped.ok === true, JSON.stringify(skipped));
    // The answers come between the page's lines: step the game until they have (a bounded wait).
    const requests = [];
    await until(async () => {
      await say('{"cmd":"step","seconds":0.1}');
      requests.push(...((await say('{"cmd":"events"}')).requests || []));
      return requests.some((r) => /googleiconadcp/.test(r.url)) && requests.some((r) => /googlepopupadcp/.test(r.url)) &&
             requests.some((r) => /\/cp\/images\//.test(r.url));
    }, 15000, 50);
    if (process.env.QS_WEB_CHECK_DEBUG) {
      console.log(JSON.stringify(await say('{"cmd":"log"}')).slice(0, 3000));
    }
    const icon = requests.find((r) => /googleiconadcp/.test(r.url));
    check("the icon feed comes through the page's fetch",
          icon !== undefined && icon.status === 200 && icon.bytes > 0 && icon.error === null, JSON.stringify(icon));
    const picture = requests.find((r) => /\/cp\/images\//.test(r.url));
    check("a feed's picture comes", picture !== undefined && picture.status === 200 && picture.error === null,
          JSON.stringify(picture || requests));
    const popup = requests.find((r) => /googlepopupadcp/.test(r.url));
    check("a feed over its cap is cut, with no status, as on the desktop",
          popup !== undefined && popup.status === null && /over its cap of 262144 bytes/.test(popup.error || ""),
          JSON.stringify(popup));
  } finally {
    await context.close();
    feeds.stdin.end();
    feeds.kill();
  }
}

// What a visitor downloads: every file the service worker keeps, compressed as a server's gzip would.
function siteSize() {
  const worker = fs.readFileSync(path.join(siteDir, "sw.js"), "utf8");
  const files = JSON.parse(worker.match(/const FILES = (\[.*\]);/)[1]).filter((f) => f !== "./");
  let raw = 0;
  let gzipped = 0;
  for (const file of [...files, "sw.js"]) {
    const bytes = fs.readFileSync(path.join(siteDir, file));
    raw += bytes.length;
    gzipped += zlib.gzipSync(bytes, {level: 9}).length;
  }
  figure("the site, as downloaded with gzip", `${(gzipped / 1e6).toFixed(2)} MB (${(raw / 1e6).toFixed(2)} MB as files)`);
}

async function main() {
  fs.mkdirSync(outDir, {recursive: true});
  siteSize();
  const server = new SiteServer(siteDir);
  await server.start();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "quayside-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`,
                "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                // The browser's audio starts on a gesture, as on a player's machine.
                "--autoplay-policy=user-gesture-required",
                // The local feed server's certificate is its own (the browser checks certificates itself).
                "--ignore-certificate-errors"];
  if (process.getuid && process.getuid() === 0) {
    args.push("--no-sandbox");  // Chromium's sandbox refuses to run as root
  }
  const launch = (extra) => puppeteer.launch({executablePath: "/usr/bin/chromium", headless: true, args: [...args, ...extra],
                                             ignoreDefaultArgs: ["--enable-automation"],
                                             protocolTimeout: 2 * kAnswerGuardMs});
  let browser;
  try {
    browser = await launch([]);
  } catch (error) {
    // A container without user namespaces gives Chromium no sandbox: the check's own page runs without.
    if (!/sandbox/i.test(String(error && error.message))) {
      throw new Error(`Chromium (/usr/bin/chromium) did not start: ${error && error.message}`);
    }
    console.log("     (Chromium has no sandbox here: it runs with --no-sandbox)");
    browser = await launch(["--no-sandbox"]);
  }
  try {
    // QS_WEB_CHECKS=driver,rendered runs only those parts (players, loading, phone, storage, driver, rendered,
    // feeds).
    const parts = {players: checkPlayersPage, loading: checkLoadingBar, phone: checkPhone, storage: checkRefusedStorage, driver: checkDriver,
                   rendered: checkRendered, feeds: checkWebRequests};
    const only = (process.env.QS_WEB_CHECKS || "").split(",").filter((p) => p);
    for (const [name, part] of Object.entries(parts)) {
      if (only.length === 0 || only.includes(name)) {
        await part(browser, server);
      }
    }
  } finally {
    await browser.close();
    await server.stop();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error("check.cjs: " + (error && error.stack ? error.stack : error));
  process.exit(1);
});
