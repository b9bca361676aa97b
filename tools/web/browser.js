// SPDX-License-Identifier: GPL-3.0-or-later
// Headless Chromium for the web tests: Debian's chromium (or CHROMIUM), a new empty profile,
// none of its background connections (this machine's network is closed to them), WebGL2
// through SwiftShader.
"use strict";
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  return null;
}

async function launch({ width = 1280, height = 720 } = {}) {
  const executablePath = findChromium();
  if (!executablePath) throw new Error("no chromium on PATH (set CHROMIUM to its path)");
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "fw-chromium-"));
  const args = [
    "--headless=new", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--disable-quic",
    `--user-data-dir=${profile}`, "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--ignore-gpu-blocklist", "--autoplay-policy=no-user-gesture-required",
    `--window-size=${width},${height}`,
  ];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath, args, headless: true, defaultViewport: { width, height },
    userDataDir: profile, protocolTimeout: 600000,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

module.exports = { launch, findChromium };
