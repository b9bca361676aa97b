// SPDX-License-Identifier: GPL-3.0-or-later
// Every level of both modes starts and draws in the page: WebGL2's shaders and forms for all
// that the levels show, no GL error on the way.
"use strict";
const test = require("node:test");
const assert = require("node:assert");
const { setUp } = require("./support.js");

test("every level of both modes starts and draws in the page", async (t) => {
  const env = await setUp();
  t.after(() => env.tearDown());
  const context = await env.browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 320, height: 240 });
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  const levels = [];
  for (const mode of ["farming", "wheat"]) for (let n = 1; n <= 10; ++n) levels.push(`${mode}:${n}`);
  const failed = [];
  for (const level of levels) {
    lines.length = 0;
    const query = new URLSearchParams({ level, width: "320", height: "240", "frame-dt": "0.05", after: "1", screenshot: "/tmp/s.png" });
    await page.goto(env.base + "?" + query);
    await page.waitForFunction(() => window.fieldwork && window.fieldwork.status !== null, { timeout: 120000, polling: 200 });
    const status = await page.evaluate(() => window.fieldwork.status);
    const glErrors = lines.filter((l) => /GL_INVALID|WebGL: |shader .* does not/.test(l));
    if (status !== 0 || glErrors.length) failed.push(`${level}: status ${status}\n${lines.join("\n")}`);
  }
  await context.close();
  assert.deepStrictEqual(failed, []);
});
