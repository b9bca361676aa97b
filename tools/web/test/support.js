// SPDX-License-Identifier: GPL-3.0-or-later
// What the browser tests share: the server, the browser, a page of the game and its log.
"use strict";
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { execFileSync } = require("node:child_process");
const { serve } = require("../serve.js");
const { launch } = require("../browser.js");

const root = path.resolve(__dirname, "../../..");
const site = process.env.FW_WEB_SITE || path.join(root, "build/web/site");
const desktop = process.env.FW_DESKTOP_BUILD || path.join(root, "build/release");

// One server and one browser for a test file; `refs` is a folder the tests put files in for
// the page to fetch (the desktop's pictures).
async function setUp() {
  if (!fs.existsSync(path.join(site, "index.wasm")))
    throw new Error(`${site} holds no web build: run make web`);
  const refs = fs.mkdtempSync(path.join(os.tmpdir(), "fw-web-refs-"));
  const server = await serve({ "/": site, "/scenarios/": path.join(root, "tests/scenarios"), "/refs/": refs });
  const browser = await launch();
  const base = `http://127.0.0.1:${server.address().port}/`;
  return {
    base, browser, refs,
    async tearDown() {
      await browser.close();
      server.close();
      fs.rmSync(refs, { recursive: true, force: true });
    },
  };
}

// Opens the game with the page's options (an object: { level: "farming:4" } is ?level=farming:4)
// and waits until the program runs. Each game has a browser profile of its own (its own
// storage, so one test's saves are not another's), closed with close().
async function openGame(env, options = {}, { width = 1280, height = 720, beforeLoad } = {}) {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width, height });
  if (beforeLoad) await beforeLoad(page);
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  page.on("pageerror", (e) => lines.push("page error: " + e.message));
  const query = new URLSearchParams({ width: String(width), height: String(height), ...options });
  await page.goto(env.base + "?" + query.toString());
  await page.waitForFunction(() => window.fieldwork && window.fieldwork.ready, { timeout: 120000 });
  return { page, lines, close: () => context.close() };
}

async function waitFor(page, fn, arg, timeout = 240000) {
  return (await page.waitForFunction(fn, { timeout, polling: 200 }, arg)).jsonValue();
}

// The log line of a scenario's end ("N passed, M failed").
async function scenarioOutcome(page) {
  return waitFor(page, () => window.fieldwork.log.find((l) => /^\d+ passed, \d+ failed$/.test(l)) || null);
}

// The scene the window's heartbeat file names ("FRAMES SCENE").
async function heartbeat(page, file) {
  return page.evaluate((f) => {
    try { return new TextDecoder().decode(FS.readFile(f)).trim(); } catch (e) { return ""; }
  }, file);
}

// The desktop window's picture of the same scene and frame (SDL's offscreen driver, Mesa).
function desktopScreenshot(args, file) {
  const exe = path.join(desktop, "fieldwork-window");
  if (!fs.existsSync(exe)) throw new Error(`${exe} is missing: run make release`);
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "fw-web-desk-"));
  try {
    execFileSync(exe, ["--data-dir", dir, "--config-dir", dir, "--screenshot", file, ...args], {
      env: { ...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy", LP_NUM_THREADS: "2" },
      stdio: "pipe",
    });
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The share of pixels of two PNGs (fetched by the page) whose colour differs by more than
// `tolerance` in any channel; the sizes must match.
async function differingShare(page, urlA, bytesB, tolerance) {
  return page.evaluate(async (a, b, tol) => {
    const load = async (blob) => {
      const img = await createImageBitmap(blob);
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, img.width, img.height);
    };
    const pa = await load(await (await fetch(a)).blob());
    const pb = await load(new Blob([new Uint8Array(b)], { type: "image/png" }));
    if (pa.width !== pb.width || pa.height !== pb.height)
      return { error: `sizes differ: ${pa.width}x${pa.height} and ${pb.width}x${pb.height}` };
    let differing = 0;
    for (let i = 0; i < pa.data.length; i += 4) {
      const d = Math.max(Math.abs(pa.data[i] - pb.data[i]), Math.abs(pa.data[i + 1] - pb.data[i + 1]),
                         Math.abs(pa.data[i + 2] - pb.data[i + 2]));
      if (d > tol) ++differing;
    }
    return { share: differing / (pa.width * pa.height) };
  }, urlA, Array.from(bytesB), tolerance);
}

module.exports = { root, desktop, setUp, openGame, waitFor, scenarioOutcome, heartbeat, desktopScreenshot, differingShare };
