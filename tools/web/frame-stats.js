// SPDX-License-Identifier: GPL-3.0-or-later
// The window's --frame-stats in headless Chromium: opens the page with the options given as
// an address query ("level=farming:4&after=4&frame-stats=200") and prints what the program
// printed once it has measured. Usage: node tools/web/frame-stats.js QUERY [WIDTHxHEIGHT]
"use strict";
const path = require("node:path");
const { serve } = require("./serve.js");
const { launch } = require("./browser.js");

(async () => {
  const query = process.argv[2];
  const [width, height] = (process.argv[3] || "1280x720").split("x").map(Number);
  if (!query || !/frame-stats=\d+/.test(query)) {
    console.error("usage: node frame-stats.js 'level=farming:4&after=4&frame-stats=200' [1280x720]");
    process.exit(2);
  }
  const server = await serve({ "/": path.join(__dirname, "../../build/web/site") });
  const browser = await launch({ width, height });
  try {
    const page = await browser.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/?width=${width}&height=${height}&${query}`);
    await page.waitForFunction(() => window.fieldwork && window.fieldwork.status !== null,
                               { timeout: 600000, polling: 500 });
    const log = await page.evaluate(() => window.fieldwork.log);
    const first = log.findIndex((l) => l.startsWith("frames measured"));
    console.log((first >= 0 ? log.slice(first) : log).join("\n"));
  } finally {
    await browser.close();
    server.close();
  }
})();
