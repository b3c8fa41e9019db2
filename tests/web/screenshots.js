// Screenshots of the page with an item, in the light and the dark scheme,
// at a desktop's width and a phone's, and the About box:
// node tests/web/screenshots.js DIR [ITEM]
"use strict";
const fs = require("fs");
const path = require("path");
const { root, launch, openPage, pick } = require("./browser");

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
  await browser.close();
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
