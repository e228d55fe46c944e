// Checks the web build in headless Chromium through the DevTools protocol (tools/web.sh --check):
//   node check.cjs URL PUPPETEER_DIR OUT_DIR
// The page must start the game (window.quayside.ready), log the first scene, offer WebGL2 (SwiftShader),
// and with ?driver answer the automation protocol: the intro skipped by its button, the main menu
// reached, the first launch's 100 coins credited, a harbour run sailed (and timed, without a face). Prints each check and "N passed, N failed"; the exit
// code is 1 when any failed.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");

const [url, puppeteerDir, outDir] = process.argv.slice(2);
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

async function main() {
  fs.mkdirSync(outDir, {recursive: true});
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "quayside-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`,
                "--use-angle=swiftshader", "--enable-unsafe-swiftshader"];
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
    const bad = await say("not json");
    check("a malformed line gets the desktop's error",
          bad.ok === false && bad.error === "malformed line: not JSON", JSON.stringify(bad));
    await driven.close();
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
