// SPDX-License-Identifier: GPL-3.0-or-later
// Scenario files play in the page as in the headless runner: the same steps, the same checks.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const path = require("node:path");
const fs = require("node:fs");
const { execFileSync } = require("node:child_process");
const { root, desktop, setUp, openGame, scenarioOutcome } = require("./support.js");

// A win in each mode, a purchase in the showroom, the settings, the ghost of a best run.
const scenarios = ["play_win.scn", "play_best_time.scn", "app_showroom_purchase.scn", "settings_volume.scn",
                   "play_ghost.scn"];

// What the desktop's headless runner makes of the same file.
function headlessOutcome(name) {
  const exe = path.join(desktop, "fieldwork");
  if (!fs.existsSync(exe)) throw new Error(`${exe} is missing: run make release`);
  const out = execFileSync(exe, ["--headless", "--scenario", path.join(root, "tests/scenarios", name)]).toString();
  return out.split("\n").find((l) => /^\d+ passed, \d+ failed$/.test(l));
}

test("scenario files play in the page to the headless runner's outcome", async (t) => {
  const env = await setUp();
  t.after(() => env.tearDown());
  for (const name of scenarios) {
    await t.test(name, async () => {
      const expected = headlessOutcome(name);
      assert.match(expected, /^[1-9]\d* passed, 0 failed$/);
      const { page, lines, close } = await openGame(env, { scenario: "scenarios/" + name });
      const outcome = await scenarioOutcome(page);
      await close();
      assert.strictEqual(outcome, expected, lines.join("\n"));
    });
  }
});
