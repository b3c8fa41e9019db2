// Screenshots of the page with an item, in the light and the dark scheme,
// at a desktop's width and a phone's, and the About box; given a save, the
// page after the item is put into it and after a row is removed from it:
// node tests/web/screenshots.js DIR [ITEM [SAVE]]
"use strict";
const fs = require("fs");
const path = require("path");
const { root, launch, openPage, pick } = require("./browser");

// The Save Game box after Put Item Into Save (the item on screen) and after
// Remove From Save (its first row, Yes), each in both schemes; the changed
// saves are not downloaded.
async function saveShots(page, out, save) {
  const cdp = await page.target().createCDPSession();
  await cdp.send("Browser.setDownloadBehavior", { behavior: "deny" });
  await pick(page, save);
  const changed = async (act) => {
    const before = await page.evaluate(() => Number(document.body.dataset.loads));
    await act();
    await page.waitForFunction((n) => Number(document.body.dataset.loads) > n, {}, before);
  };
  const shoot = async (what) => {
    for (const scheme of ["light", "dark"]) {
      await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
      const file = path.join(out, `web-save-${what}-${scheme}.png`);
      await page.screenshot({ path: file });
      console.log(file);
    }
  };
  await changed(() => page.click("#btnPut"));
  await shoot("put");
  await page.click("#saveItems button");
  await changed(async () => {
    await page.click("#btnRemove");
    await page.waitForSelector("#askRemove[open]");
    await shoot("remove-asked");
    await page.click("#removeYes");
  });
  await shoot("remove");
}

(async () => {
  const out = path.resolve(process.argv[2] || "screenshots");
  const item = process.argv[3] || path.join(root, "samples/GladiatorsBane.ITM");
  fs.mkdirSync(out, { recursive: true });
  const browser = await launch();
  const page = await openPage(browser);
  await pick(page, item);
  for (const [size, width, height] of [["desktop", 1280, 900], ["phone", 390, 844]]) {
    await page.setViewport({ width, height });
    for (const scheme of ["light", "dark"]) {
      await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: scheme }]);
      const file = path.join(out, `web-${size}-${scheme}.png`);
      await page.screenshot({ path: file, fullPage: size === "desktop" });
      console.log(file);
    }
  }
  // The About box over the page, in the dark scheme.
  await page.setViewport({ width: 1280, height: 900 });
  await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "dark" }]);
  await page.click("#aboutButton");
  const about = path.join(out, "web-about-dark.png");
  await page.screenshot({ path: about });
  console.log(about);
  await page.keyboard.press("Escape");
  if (process.argv[4]) await saveShots(page, out, process.argv[4]);
  await browser.close();
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
