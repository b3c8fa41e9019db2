// Debian's Chromium, headless and quiet, driven by puppeteer-core: shared
// by the page's tests, its screenshots and its start benchmark.
"use strict";
const { once } = require("events");
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const root = path.resolve(__dirname, "../..");
const pageFile = path.join(root, "build/web/index.html");
const pageUrl = "file://" + pageFile;

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "itemview-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      "--user-data-dir=" + profile],
  });
  // Closing ends Chromium, then its profile goes.
  const close = browser.close.bind(browser);
  browser.close = async () => {
    const chromium = browser.process();
    const exited = chromium.exitCode === null ? once(chromium, "exit") : Promise.resolve();
    await close();
    await exited;
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// Opens the page and waits until its script has built the window.
async function openPage(browser, url = pageUrl) {
  const page = await browser.newPage();
  await page.goto(url);
  await page.waitForSelector("body[data-ready]");
  return page;
}

// Picks `file` in the page's file input, as a person does, and waits until
// the page has taken it.
async function pick(page, file) {
  const before = await page.evaluate(() => Number(document.body.dataset.loads || 0));
  const input = await page.$("#file");
  await input.uploadFile(file);
  await page.waitForFunction((n) => Number(document.body.dataset.loads || 0) > n, {}, before);
}

module.exports = { root, pageFile, pageUrl, launch, openPage, pick };
