// The web page's start: the time from opening build/web/index.html to the
// first item shown (a sample picked through the file input) against the
// time to open an empty page from disk in the same browser. Runs alternate;
// prints the medians and the median of the runs' ratios.
//   NODE_PATH=build/web/npm/node_modules node bench/web_start.js [RUNS]
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { root, pageUrl, launch } = require("../tests/web/browser");

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

(async () => {
  const runs = Number(process.argv[2] || 21);
  const sample = path.join(root, "samples/GladiatorsBane.ITM");
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "itemview-bench-"));
  const empty = path.join(folder, "empty.html");
  fs.writeFileSync(empty, "<!doctype html><title>empty</title>");
  const browser = await launch();
  await browser.newPage();  // a tab that stays open while the measured ones come and go

  const openEmpty = async () => {
    const page = await browser.newPage();
    const start = performance.now();
    await page.goto("file://" + empty);
    const ms = performance.now() - start;
    await page.close();
    return ms;
  };
  const openItem = async () => {
    const page = await browser.newPage();
    const start = performance.now();
    await page.goto(pageUrl);
    await page.waitForSelector("body[data-ready]");
    await (await page.$("#file")).uploadFile(sample);
    await page.waitForFunction(() => document.body.dataset.loads === "1" && document.title.includes(" - "));
    const ms = performance.now() - start;
    await page.close();
    return ms;
  };

  await openEmpty();  // once each before measuring: the first pages warm the browser
  await openItem();
  const emptyTimes = [];
  const itemTimes = [];
  for (let i = 0; i < runs; ++i) {
    if (i % 2) {
      itemTimes.push(await openItem());
      emptyTimes.push(await openEmpty());
    } else {
      emptyTimes.push(await openEmpty());
      itemTimes.push(await openItem());
    }
  }
  await browser.close();
  fs.rmSync(folder, { recursive: true, force: true });
  const ratios = itemTimes.map((ms, i) => ms / emptyTimes[i]);
  console.log(`runs: ${runs}`);
  console.log(`empty page: median ${median(emptyTimes).toFixed(1)} ms`);
  console.log(`page to first item shown: median ${median(itemTimes).toFixed(1)} ms`);
  console.log(`ratio (item / empty), median over runs: ${median(ratios).toFixed(2)}`);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
