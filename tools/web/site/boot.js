// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the game in the page: checks for WebGL2, shows the assets' download, mounts the
// browser's storage for the saves and settings, and runs the program with the options the
// page's address gives (?level=farming:4&frame-stats=100 is --level farming:4 --frame-stats 100;
// ?scenario=FILE fetches a scenario file beside the page and plays it first).
"use strict";
(function () {
  const $ = (id) => document.getElementById(id);
  const canvas = $("canvas");
  const log = [];
  // What the page knows of the run, for a player's eyes and for the browser tests.
  const page = (window.fieldwork = { log, status: null, ready: false, saving: false });

  function problem(text) {
    $("loading").hidden = true;
    $("problem-text").textContent = text;
    $("problem").hidden = false;
  }

  if (!document.createElement("canvas").getContext("webgl2")) {
    problem("Fieldwork needs WebGL2, and this browser does not offer it (or has turned it off). " +
            "A current Chrome, Firefox, Safari or Edge with hardware acceleration on plays it.");
    return;
  }

  function line(text) {
    log.push(text);
    console.log(text);
  }

  // The saves are committed to the browser's storage one at a time; a commit that arrives
  // while one is being written is written right after it.
  let again = false;
  function saveNow() {
    if (page.saving) { again = true; return; }
    page.saving = true;
    FS.syncfs(false, (err) => {
      page.saving = false;
      if (err) line("fieldwork: the saves could not be written to the browser's storage: " + err);
      if (again) { again = false; saveNow(); }
    });
  }

  function argumentsFromAddress(scenarioFile) {
    const args = [];
    for (const [key, value] of new URLSearchParams(location.search)) {
      if (key === "scenario") args.push("--scenario", scenarioFile);
      else args.push("--" + key, value);
    }
    return args;
  }

  async function start() {
    const params = new URLSearchParams(location.search);
    const scenarioFile = "/tmp/scenario.scn";
    if (params.has("scenario")) {
      const answer = await fetch(params.get("scenario"));
      if (!answer.ok) { problem("The scenario " + params.get("scenario") + " could not be fetched (" + answer.status + ")."); return; }
      FS.writeFile(scenarioFile, new Uint8Array(await answer.arrayBuffer()));
    }
    $("loading").hidden = true;
    page.ready = true;
    canvas.focus();
    Module.callMain(argumentsFromAddress(scenarioFile));
  }

  window.Module = {
    canvas,
    arguments: [],
    print: line,
    printErr: line,
    fwSaveNow: saveNow,
    fwFinished(status) {
      page.status = status;
      line("fieldwork: finished with status " + status);
      saveNow();
      const last = log.filter((l) => l.startsWith("fieldwork-window: ")).pop();
      problem(status === 0 || !last ? "Fieldwork has ended. Reload the page to play again."
                                    : "Fieldwork stopped: " + last.slice("fieldwork-window: ".length));
    },
    setStatus(text) {
      // "Downloading data... (loaded/total)"
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m) $("loading-fill").style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + "%";
    },
    preRun: [() => {
      FS.mkdir("/save");
      FS.mount(IDBFS, {}, "/save");
      Module.addRunDependency("saves");
      FS.syncfs(true, (err) => {
        if (err) line("fieldwork: the saves could not be read from the browser's storage: " + err);
        Module.removeRunDependency("saves");
      });
    }],
    onRuntimeInitialized() { start(); },
    onAbort(what) { problem("The game stopped: " + what); },
  };

  // What is not yet written when the tab goes away is written now.
  document.addEventListener("visibilitychange", () => { if (document.hidden && page.ready) saveNow(); });
  window.addEventListener("pagehide", () => { if (page.ready) saveNow(); });

  // On a phone: full screen and landscape, which only a tap may ask for.
  const button = $("go-fullscreen");
  if (matchMedia("(pointer: coarse)").matches && document.documentElement.requestFullscreen) {
    button.hidden = false;
    button.addEventListener("click", async () => {
      try {
        await document.documentElement.requestFullscreen({ navigationUI: "hide" });
        if (screen.orientation && screen.orientation.lock) await screen.orientation.lock("landscape");
      } catch (e) {
        line("fieldwork: full screen or landscape refused: " + e);
      }
      button.hidden = true;
      canvas.focus();
    });
  }

  const script = document.createElement("script");
  script.src = "index.js";
  script.onerror = () => problem("The game's program could not be loaded.");
  document.body.appendChild(script);
})();
