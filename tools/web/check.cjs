// Checks the web build in headless Chromium through the DevTools protocol (tools/web.sh --check):
//   node check.cjs URL PUPPETEER_DIR OUT_DIR
// The page must start the game (window.quayside.ready), log the first scene, offer WebGL2 (SwiftShader),
// and with ?driver answer the automation protocol: the intro skipped by its button, the main menu
// reached, the first launch's 100 coins credited, a harbour run sailed (and timed, without a face), and
// the cross-promotion's requests made with the page's fetch() from the local feed server. Prints each check and "N passed, N failed"; the exit
// code is 1 when any failed.
"use strict";
const childProcess = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

const [url, puppeteerDir, outDir] = process.argv.slice(2);
const repository = path.resolve(__dirname, "..", "..");
if (!url || !puppeteerDir || !outDir) {
  console.error("usage: node check.cjs URL PUPPETEER_DIR OUT_DIR");
  process.exit(2);
}
const puppeteer = require(path.resolve(puppeteerDir, "node_modules", "puppeteer-core"));

let passed = 0;
let failed = 0;
function check(name, ok, detail) {
  if (ok) {
    passed++;
    console.log(`PASS ${name}`);
  } else {
    failed++;
    console.log(`FAIL ${name}${detail === undefined ? "" : ": " + detail}`);
  }
}

async function openPage(browser, address, lines) {
  const page = await browser.newPage();
  page.on("console", (message) => lines.push(message.text()));
  page.on("pageerror", (error) => lines.push("page error: " + error.message));
  await page.goto(address, {waitUntil: "load", timeout: 60000});
  return page;
}

// The cross-promotion's requests on the page's fetch(), from the local feed server (tools/cp_server, with
// --cors): the icon feed and its pictures come, and the pop-up feed, made too long, is cut at its cap.
async function checkWebRequests(browser) {
  const server = childProcess.spawn("python3", [path.join(repository, "tools/cp_server/cp_server.py"), "--port", "0",
                                                "--cors", "--quiet"], {stdio: ["pipe", "pipe", "ignore"]});
  try {
    const replies = [];
    let pending = "";
    server.stdout.on("data", (data) => {
      pending += data;
      let end;
      while ((end = pending.indexOf("\n")) >= 0) {
        replies.push(JSON.parse(pending.slice(0, end)));
        pending = pending.slice(end + 1);
      }
    });
    const reply = async () => {
      for (let waited = 0; replies.length === 0; waited += 50) {
        if (waited > 15000) {
          throw new Error("the feed server did not answer");
        }
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
      return replies.shift();
    };
    const {host} = await reply();
    server.stdin.write(JSON.stringify({path: "/cp/xmls/googlepopupadcp.xml", stream: 400000, announce: false}) + "\n");
    await reply();
    const page = await openPage(browser, `${url}?driver&set=cross_promotion_host=${host}`, []);
    await page.evaluate(() => window.quayside.ready);
    const say = async (line) => JSON.parse(await page.evaluate((l) => window.quayside.driver(l), line));
    await say('{"cmd":"step","seconds":2}');
    const skipped = await say('{"cmd":"tap","handler":"LoadingGame.SkipIntro"}');
    check("the intro's button is tapped with the feed server set", skipped.ok === true, JSON.stringify(skipped));
    // The answers come between the page's lines: step the game until they have (a bounded wait).
    const requests = [];
    for (let tries = 0; tries < 100; tries++) {
      await say('{"cmd":"step","seconds":0.1}');
      const events = await say('{"cmd":"events"}');
      requests.push(...(events.requests || []));
      if (requests.some((r) => /googleiconadcp/.test(r.url)) && requests.some((r) => /googlepopupadcp/.test(r.url)) &&
          requests.some((r) => /\/cp\/images\//.test(r.url))) {
        break;
      }
      await new Promise((resolve) => setTimeout(resolve, 50));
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
    await page.close();
  } finally {
    server.stdin.end();
    server.kill();
  }
}

async function main() {
  fs.mkdirSync(outDir, {recursive: true});
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "quayside-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`,
                "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                // The local feed server's certificate is its own (the browser checks certificates itself).
                "--ignore-certificate-errors"];
  if (process.getuid && process.getuid() === 0) {
    args.push("--no-sandbox");  // Chromium's sandbox refuses to run as root
  }
  const browser = await puppeteer.launch({executablePath: "/usr/bin/chromium", headless: true, args,
                                          ignoreDefaultArgs: ["--enable-automation"]});
  try {
    // The game in real time.
    const lines = [];
    const page = await openPage(browser, url, lines);
    const start = await page.evaluate(async () => {
      const t0 = performance.now();
      try {
        await window.quayside.ready;
        return {ok: true, ms: performance.now() - t0, fromNavigation: performance.now()};
      } catch (e) {
        return {ok: false, error: String(e)};
      }
    });
    check("the game starts (window.quayside.ready)", start.ok, start.error);
    if (start.ok) {
      console.log(`     navigation to ready: ${start.fromNavigation.toFixed(0)} ms`);
    }
    await page.waitForFunction(() => document.getElementById("log").textContent.includes("scene Loading"),
                               {timeout: 10000}).catch(() => {});
    check("the first scene is logged", lines.some((l) => /^Quayside [\d.]+: scene Loading$/.test(l)),
          lines.join(" | "));
    const gl = await page.evaluate(() => {
      const context = document.createElement("canvas").getContext("webgl2");
      if (!context) {
        return null;
      }
      const info = context.getExtension("WEBGL_debug_renderer_info");
      return {version: context.getParameter(context.VERSION),
              renderer: info ? context.getParameter(info.UNMASKED_RENDERER_WEBGL) : "?"};
    });
    check("WebGL2 is there", gl !== null);
    if (gl) {
      console.log(`     ${gl.version} on ${gl.renderer}`);
    }
    const refused = JSON.parse(await page.evaluate(() => window.quayside.driver('{"cmd":"step","seconds":1}')));
    check("without ?driver the driver refuses with a reason", refused.ok === false && /driver/.test(refused.error),
          JSON.stringify(refused));
    await page.screenshot({path: path.join(outDir, "page.png")});
    const heap = await page.evaluate(() => (typeof HEAPU8 !== "undefined" ? HEAPU8.length : 0));
    console.log(`     wasm memory: ${(heap / 1048576).toFixed(1)} MiB`);
    await page.close();

    // The automation protocol through the page.
    const driverLines = [];
    const driven = await openPage(browser, url + (url.includes("?") ? "&" : "?") + "driver", driverLines);
    await driven.evaluate(() => window.quayside.ready);
    const say = async (line) => JSON.parse(await driven.evaluate((l) => window.quayside.driver(l), line));
    const first = await say('{"cmd":"step","seconds":2}');
    check("step answers the counters in the first scene",
          first.ok === true && first.scene === "Loading" && first.real_time === 2, JSON.stringify(first));
    const coins = await say('{"cmd":"get","ref":"GameManager.Currency"}');
    check("the first launch credits 100 coins", coins.ok === true && coins.value === 100, JSON.stringify(coins));
    const skip = await say('{"cmd":"tap","handler":"LoadingGame.SkipIntro"}');
    check("the intro's continue button is tapped", skip.ok === true, JSON.stringify(skip));
    const menu = await say('{"cmd":"step","seconds":5}');
    check("the loading routine reaches the main menu", menu.ok === true && menu.scene === "MainMenu",
          JSON.stringify(menu));
    // The engine's own speed, without a face: 10 s of a harbour job under way (the bench's busiest
    // harbour view: port 1, a cargo job, full throttle), 600 frames of 1/60 s in one step.
    const setup = ['{"cmd":"play","mode":"harbour","ship":0,"port":0}', '{"cmd":"step","seconds":0.5}',
                   '{"cmd":"tap","handler":"PlayUI.OnSkipTutorialClick"}', '{"cmd":"step","seconds":0.3}',
                   '{"cmd":"place","ref":"/Port1/Jobs"}', '{"cmd":"step","seconds":1}',
                   '{"cmd":"tap","handler":"PlayUI.SelectCargoJob","args":[0]}', '{"cmd":"step","seconds":4}',
                   '{"cmd":"input","throttle":1,"steer":0.04}', '{"cmd":"step","seconds":6}'];
    const refusedSetup = [];
    for (const line of setup) {
      const answer = await say(line);
      if (answer.ok !== true) {
        refusedSetup.push(line + " -> " + JSON.stringify(answer));
      }
    }
    check("a harbour run starts and sails under input", refusedSetup.length === 0, refusedSetup.join("; "));
    const timed = JSON.parse(await driven.evaluate(async () => {
      const t0 = performance.now();
      const answer = JSON.parse(await window.quayside.driver('{"cmd":"step","seconds":10}'));
      return JSON.stringify({answer, ms: performance.now() - t0});
    }));
    check("10 s of the harbour run", timed.answer.ok === true && timed.answer.scene === "GamePlay",
          JSON.stringify(timed.answer));
    console.log(`     600 frames of the harbour run, no face: ${timed.ms.toFixed(0)} ms` +
                ` (${(timed.ms / 600).toFixed(3)} ms a frame)`);
    // Saves past the write-ahead log's checkpoint (about 1000 pages): every one is in the store file.
    const before = await say('{"cmd":"get","ref":"GameManager.Currency"}');
    const saves = await driven.evaluate(async () => {
      for (let coins = 1; coins <= 1500; coins++) {
        await window.quayside.driver(`{"cmd":"call","op":"GameManager.UpdateCurrencyStatus","args":[${coins}]}`);
      }
      return JSON.parse(await window.quayside.driver('{"cmd":"prefs"}'));
    });
    const expected = before.value + (1500 * 1501) / 2;
    check("1500 saves, past the store's checkpoints, all reach the file",
          saves.ok === true && saves.saved.Curreny === expected && saves.save_error === undefined,
          `expected ${expected}: ${JSON.stringify(saves).slice(0, 300)}`);
    const bad = await say("not json");
    check("a malformed line gets the desktop's error",
          bad.ok === false && bad.error === "malformed line: not JSON", JSON.stringify(bad));
    await driven.close();

    await checkWebRequests(browser);
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error("check.cjs: " + (error && error.stack ? error.stack : error));
  process.exit(1);
});
