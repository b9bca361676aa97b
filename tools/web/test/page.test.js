// SPDX-License-Identifier: GPL-3.0-or-later
// The page as a player meets it: the same pictures as the desktop window, the on-screen
// buttons under a finger, steering by the phone's tilt, saves that outlive a reload.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const path = require("node:path");
const { setUp, openGame, waitFor, scenarioOutcome, heartbeat, desktopScreenshot, differingShare } = require("./support.js");

let env;
test.before(async () => { env = await setUp(); });
test.after(() => env && env.tearDown());

// Same scene, same frame (fixed steps of game time), the desktop window's picture beside the
// page's. The two rasterisers (Mesa's and the browser's) differ in edges and rounding, so a
// pixel counts as different past 24 of 255 in a channel, and only so many may.
const pictures = [
  { name: "main menu", args: { scene: "Mainmenu", "frame-dt": "0.05", after: "0.5" }, bound: 0.03 },
  { name: "farming level 4", args: { level: "farming:4", "frame-dt": "0.05", after: "4" }, bound: 0.08 },
];
for (const p of pictures) {
  test(`the page draws the ${p.name} as the desktop window does`, async () => {
    const ref = path.join(env.refs, p.name.replace(/\W+/g, "-") + ".png");
    const args = Object.entries(p.args).flatMap(([k, v]) => ["--" + k, v]);
    desktopScreenshot(args, ref);
    const { page, lines, close } = await openGame(env, { ...p.args, screenshot: "/tmp/shot.png" });
    await waitFor(page, () => window.fieldwork.status !== null);
    assert.strictEqual(await page.evaluate(() => window.fieldwork.status), 0, lines.join("\n"));
    const shot = await page.evaluate(() => Array.from(FS.readFile("/tmp/shot.png")));
    fs.writeFileSync(ref.replace(/\.png$/, ".web.png"), Buffer.from(shot));
    const result = await differingShare(page, "refs/" + path.basename(ref), shot, 24);
    assert.ok(!result.error, result.error);
    console.log(`${p.name}: ${(100 * result.share).toFixed(2)}% of the pixels differ (bound ${100 * p.bound}%)`);
    await close();
    assert.ok(result.share < p.bound, `${(100 * result.share).toFixed(2)}% of the pixels differ`);
  });
}

async function touch(page, x, y) {
  const cdp = await page.createCDPSession();
  const point = [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point });
  await new Promise((r) => setTimeout(r, 150));
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await cdp.detach();
}

test("a finger on the main menu's Play goes on to the choice of mode", async () => {
  const beat = "/tmp/beat";
  const { page, close } = await openGame(env, { scene: "Mainmenu", heartbeat: beat });
  // The menu's loading panel first.
  await waitFor(page, (f) => { try { return / Mainmenu$/.test(new TextDecoder().decode(FS.readFile(f)).trim()); } catch (e) { return false; } }, beat);
  await new Promise((r) => setTimeout(r, 5000));
  assert.match(await heartbeat(page, beat), / Mainmenu$/);
  await touch(page, 640, 340);  // PLAY, in the middle of a 1280 x 720 page
  const scene = await waitFor(page, (f) => {
    const s = new TextDecoder().decode(FS.readFile(f)).trim().split(" ").slice(1).join(" ");
    return s && s !== "Mainmenu" ? s : null;
  }, beat, 60000);
  await close();
  assert.notStrictEqual(scene, "Mainmenu");
});

test("the phone's tilt steers the vehicle under the tilt scheme", async () => {
  let cdp;
  // Held a little back, straight: where the level starts is straight ahead.
  const hold = (gamma) => cdp.send("DeviceOrientation.setDeviceOrientationOverride", { alpha: 0, beta: 30, gamma });
  const { page, lines, close } = await openGame(env, { level: "farming:4", controls: "tilt", "frame-dt": "0.05" }, {
    width: 640, height: 360,
    beforeLoad: async (p) => { cdp = await p.createCDPSession(); await hold(0); },
  });
  const probe = () => page.evaluate(() => ({ heading: Module._fw_web_player_heading(), steer: Module._fw_web_player_steer() }));
  // Past the opening cut-in, then drive on with the phone turned one way, then the other.
  await new Promise((r) => setTimeout(r, 20000));
  await page.keyboard.press("Enter");
  await page.keyboard.down("ArrowUp");
  await new Promise((r) => setTimeout(r, 2000));
  const straight = await probe();
  // Short turns: a long one would leave the lane for a pond and end the level.
  const turned = async (gamma) => {
    await hold(gamma);
    const before = await probe();
    await new Promise((r) => setTimeout(r, 700));
    const { steer } = await probe();
    await new Promise((r) => setTimeout(r, 800));
    const after = await probe();
    return { steer, turn: ((after.heading - before.heading + 540) % 360) - 180 };
  };
  const right = await turned(25);
  const left = await turned(-25);
  await page.keyboard.up("ArrowUp");
  await close();
  const seen = `straight ${JSON.stringify(straight)}, right ${JSON.stringify(right)}, left ${JSON.stringify(left)}`;
  console.log(seen);
  assert.ok(Math.abs(straight.steer) < 0.05, seen + "\n" + lines.join("\n"));
  // Turned 25 degrees of a full lock of 30 at sensitivity 1: the wheel goes most of the way over.
  assert.ok(right.steer > 0.5 && left.steer < -0.5, seen);
  assert.ok(Math.abs(right.turn) > 3 && Math.abs(left.turn) > 3, "the vehicle turned: " + seen);
});

test("coins and a won level survive a reload of the page", async () => {
  const { page, lines, close } = await openGame(env, { scenario: "scenarios/play_win.scn" });
  assert.match(await scenarioOutcome(page), /^[1-9]\d* passed, 0 failed$/, lines.join("\n"));
  await waitFor(page, () => !window.fieldwork.saving);
  // A scenario that only reads what the store holds now.
  fs.writeFileSync(path.join(env.refs, "kept.scn"), "expect pref int TotalCash 1500\nexpect pref int Level3 1\n");
  await page.goto(env.base + "?scenario=refs/kept.scn");
  await page.waitForFunction(() => window.fieldwork && window.fieldwork.ready, { timeout: 120000 });
  const outcome = await scenarioOutcome(page);
  await close();
  assert.strictEqual(outcome, "2 passed, 0 failed");
});

test("a browser without WebGL2 is told so in a sentence", async () => {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => {
    const real = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === "webgl2" ? null : real.call(this, kind, ...rest);
    };
  });
  await page.goto(env.base);
  const text = await waitFor(page, () => {
    const p = document.getElementById("problem");
    return p && !p.hidden ? p.textContent.trim() : null;
  }, undefined, 30000);
  const loaded = await page.evaluate(() => !!document.querySelector('script[src="index.js"]'));
  await context.close();
  assert.match(text, /needs WebGL2/);
  assert.strictEqual(loaded, false, "the program is not even fetched");
});

test("a wrong option in the address stops the game with a sentence naming it", async () => {
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(env.base + "?width=wide");
  const text = await waitFor(page, () => {
    const p = document.getElementById("problem");
    return p && !p.hidden ? p.textContent.trim() : null;
  }, undefined, 120000);
  const status = await page.evaluate(() => window.fieldwork.status);
  await context.close();
  assert.strictEqual(status, 2);
  assert.match(text, /--width: "wide" is not a width/);
});
