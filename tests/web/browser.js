// Debian's Chromium, headless and quiet, driven by puppeteer-core: shared
// by the page's tests, its screenshots and its start benchmark.
"use strict";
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
  browser.once("disconnected", () => fs.rmSync(profile, { recursive: true, force: true }));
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
