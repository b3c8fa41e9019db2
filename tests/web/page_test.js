// The web page in a real browser, driven as a person drives it: every
// sample is picked through the file input and compared, box by box and line
// by line, with what itemtool says of the same file; every format is saved
// and the download compared byte for byte with itemtool convert's file.
"use strict";
const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const { execFileSync, spawnSync } = require("child_process");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const { root, pageFile, pageUrl, launch, openPage, pick } = require("./browser");

const itemtool = process.env.ITEMTOOL || path.join(root, "build/native/src/app/itemtool");
const samples = fs.readdirSync(path.join(root, "samples")).sort().map((name) => path.join(root, "samples", name));
const work = fs.mkdtempSync(path.join(os.tmpdir(), "itemview-web-"));
const writeSaves = process.env.WRITE_TEST_SAVES || path.join(root, "build/native/tests/save/write_test_saves");
const json = (...args) => JSON.parse(execFileSync(itemtool, [...args, "--json"], { encoding: "utf8" }));

let browser;
let page;
let cdp;
let downloads = 0;  // begun so far
const requests = [];
before(async () => {
  browser = await launch();
  page = await openPage(browser);
  page.on("request", (request) => requests.push(request.url()));
  cdp = await browser.target().createCDPSession();
  await cdp.send("Browser.setDownloadBehavior",
    { behavior: "allowAndName", downloadPath: path.join(work, "downloads"), eventsEnabled: true });
  cdp.on("Browser.downloadWillBegin", () => ++downloads);
});
after(async () => {
  await browser.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// What the page shows: title, heading, every box by id, the game's lines
// with the title's colour name, the table's cells.
const shown = () => page.evaluate(() => {
  const boxes = {};
  for (const input of document.querySelectorAll("input[id^=tb]")) boxes[input.id] = input.value;
  return {
    title: document.title,
    heading: document.getElementById("heading").textContent,
    boxes,
    color: document.getElementById("game").dataset.color,
    lines: [...document.querySelectorAll(".gameline")].map((line) => line.textContent),
    dropped: [...document.querySelectorAll("#dropped p")].map((line) => line.textContent),
    rows: [...document.querySelectorAll("#fields tbody tr")].map((tr) => [...tr.cells].map((td) => td.textContent)),
    message: document.getElementById("message").textContent,
  };
});

// `item`: the id of an item of the save `file`, whose title names its place too.
function expectItem(seen, file, item) {
  const args = item ? ["--item", item, file] : [file];
  const show = json("show", ...args);
  const place = item && json("items", file).items.find((listed) => listed.id === item).place;
  const title = item ? show.title + " (" + path.basename(file) + ", " + place + ")" : show.title;
  assert.equal(seen.title, title);
  assert.equal(seen.heading, title);
  assert.deepEqual(seen.boxes, show.boxes);
  const game = json("describe", ...args);
  // The game shows four detail lines; the others are listed beneath.
  const lines = [game.title, ...game.lines.slice(0, 4)];
  if (game.unique) lines.push(game.unique.name, ...game.unique.lines);
  assert.deepEqual(seen.lines, lines);
  assert.deepEqual(seen.dropped, game.lines.length > 4 ? ["Not shown by the game:", ...game.lines.slice(4)] : []);
  assert.equal(seen.color, game.color);
  assert.deepEqual(seen.rows, game.fields.map((f) => [f.offset, f.size, f.name, f.value, f.meaning, f.box].map(String)));
  assert.equal(seen.message, "");
}

// The drawn boxes' outer sizes in pixels, their borders included.
const boxSizes = () => page.evaluate(() => [...document.querySelectorAll(".gamebox")].map((box) =>
  [box.offsetWidth, box.offsetHeight]));

// Clicks `button` and waits for the download it starts: the name the page
// gave it and its bytes (saved under the download's id, so that no two
// downloads share a name). Now and then headless Chromium lets a click on a
// download link pass without a download, as a person sees a click do
// nothing: the button is clicked again, three times at most.
async function download(button) {
  const { beginning, done } = nextDownload();
  for (let clicks = 1; ; ++clicks) {
    await page.click(button);
    const waited = new Promise((resolve) => setTimeout(resolve, 2000, false));
    if (await Promise.race([beginning, waited])) break;
    if (clicks === 3) throw new Error(button + ": three clicks and no download");
  }
  return done;
}

// Runs `act` once (a change to a save, which a second click would make
// again) and gives the download it starts, as download does.
async function downloadAfter(act) {
  const { beginning, done } = nextDownload();
  await act();
  const waited = new Promise((resolve) => setTimeout(resolve, 10000, false));
  if (!(await Promise.race([beginning, waited]))) throw new Error("no download");
  return done;
}

// The next download: whether it began, and its name and bytes once done.
function nextDownload() {
  let begun;
  const beginning = new Promise((resolve) => (begun = resolve));
  const done = new Promise((resolve, reject) => {
    let name;
    let guid;
    const begin = (event) => {
      ({ suggestedFilename: name, guid } = event);
      begun(true);
    };
    const progress = (event) => {
      if (event.guid !== guid || event.state === "inProgress") return;
      cdp.off("Browser.downloadWillBegin", begin);
      cdp.off("Browser.downloadProgress", progress);
      if (event.state !== "completed") return reject(new Error(name + ": " + event.state));
      const file = path.join(work, "downloads", guid);
      const bytes = fs.readFileSync(file);
      fs.rmSync(file);
      resolve({ name, bytes });
    };
    cdp.on("Browser.downloadWillBegin", begin);
    cdp.on("Browser.downloadProgress", progress);
  });
  return { beginning, done };
}

test("every box has its caption's label, in the window's tab order", async () => {
  const rows = await page.evaluate(() => [...document.querySelectorAll("input[id^=tb]")].map((input) =>
    [input.id, input.labels.length === 1 ? input.labels[0].textContent : null, input.readOnly]));
  const show = json("show", samples[0]);
  assert.deepEqual(rows.map((r) => r[0]), Object.keys(show.boxes));
  for (const [id, caption, readOnly] of rows) {
    assert.ok(caption && caption.endsWith(":"), id + " has no caption");
    assert.ok(readOnly, id);
  }
});

test("every sample shows as itemtool shows it, and saves as itemtool converts it", async () => {
  for (const sample of samples) {
    await pick(page, sample);
    expectItem(await shown(), sample);
    const base = path.basename(sample, path.extname(sample));
    for (const extension of ["ITM", "DIE", "MIF"]) {
      const saved = await download("#save" + extension);
      assert.equal(saved.name, base + "." + extension);
      const reference = path.join(work, saved.name);
      execFileSync(itemtool, ["convert", sample, reference]);
      assert.ok(saved.bytes.equals(fs.readFileSync(reference)), sample + " saved as " + extension);
    }
  }
});

test("the game's boxes, the dropped lines and the table show the item's own values", async () => {
  await pick(page, path.join(root, "samples", "GladiatorsBane.MIF"));
  const bane = await shown();
  assert.equal(bane.color, "gold");
  assert.deepEqual(bane.lines, ["The Gladiator's Bane", "armor: 25  Dur: 135/135", "unique item", "Required: 20 Str",
    "The Gladiator's Bane", "armor class: 25", "-2 damage from enemies", "high durability", "-3 to all attributes"]);
  assert.deepEqual(bane.dropped, []);
  assert.deepEqual(await boxSizes(), [[288, 60], [271, 303]], "the game's boxes at the game's size");
  assert.equal(bane.rows.length, 74);
  assert.deepEqual(bane.rows[0], ["0", "4", "_iSeed", "727769349", "seed the item's random attributes were drawn from", ""]);
  assert.deepEqual(bane.rows.find((row) => row[2] === "_iIName"),
    ["125", "64", "_iIName", "The Gladiator's Bane", "name once identified", "Identified Name"]);
  assert.deepEqual(bane.rows.find((row) => row[2] === "_iPLGetHit").slice(3, 6),
    ["-2", "damage points added to each hit taken", ""]);

  // A magic staff with five detail lines: the fifth is listed beneath the box.
  const staff = path.join(work, "FiveLines.ITM");
  execFileSync(itemtool, ["set", path.join(root, "samples", "StaffOfFirebolt.ITM"), "_iMagical=1", "_iIdentified=1",
    "_iPrePower=15", "_iSufPower=47", "--out", staff]);
  await pick(page, staff);
  const five = await shown();
  assert.equal(five.color, "blue");
  assert.deepEqual(five.lines,
    ["Short Staff of Firebolt", "damage: 2-4  Dur: 20/25", "Charges: 37/45", "Extra charges", "you can't heal"]);
  assert.deepEqual(five.dropped, ["Not shown by the game:", "Required: 15 Mag"]);
  assert.deepEqual(await boxSizes(), [[288, 60]]);
});

// A file of another format than its name says asks inline, and its button
// opens the same file as what it is. Named .DIE it is shown as DIE, as
// asked, meanwhile; named .ITM or .MIF its header is wrong, and the item
// shown before stays.
test("another format's file asks inline and opens as that format", async () => {
  const question = () => page.evaluate(() => ({
    hidden: document.getElementById("question").hidden,
    text: document.getElementById("questionText").textContent,
    button: document.getElementById("openAs").textContent,
  }));
  const sample = (extension) => samples.find((s) => s.endsWith("." + extension));
  const cases = [
    { real: "ITM", name: "ReallyITM.DIE", text: "This file is a Trader Item Format file. Open it as one?" },
    { real: "MIF", name: "ReallyMIF.DIE", text: "This file is a Mandrak's Item File. Open it as one?" },
    {
      real: "MIF",
      name: "Mandrak.ITM",
      text: "Invalid File Format!\nMandrak.ITM: This file is a Mandrak's Item File.\n" +
        "Open it as a Mandrak's Item File?",
    },
    {
      real: "ITM",
      name: "Trader.MIF",
      text: "Invalid File Format!\nTrader.MIF: This file is a Trader Item Format file.\n" +
        "Open it as a Trader Item Format file?",
    },
  ];
  for (const { real, name, text } of cases) {
    await pick(page, sample("DIE"));
    const before = await shown();
    const file = path.join(work, name);
    fs.copyFileSync(sample(real), file);
    await pick(page, file);
    assert.deepEqual(await question(), { hidden: false, text, button: "Open as " + real }, name);
    if (name.endsWith(".DIE")) expectItem(await shown(), file);  // as DIE, as itemtool reads it
    else assert.deepEqual(await shown(), before, name);
    await page.click("#openAs");
    await page.waitForFunction(() => document.getElementById("question").hidden);
    expectItem(await shown(), sample(real));
  }
  await pick(page, sample("DIE"));
  assert.equal((await question()).hidden, true, "a DIE file asks nothing");
});

test("files the page cannot show leave the item and say why inline", async () => {
  const good = samples.find((s) => s.endsWith(".ITM"));
  const itm = fs.readFileSync(good);
  const wrongHeader = Buffer.from(itm);
  wrongHeader[0] ^= 0xff;
  // A wrong header is said in the program's own words, then the file, as
  // the desktop's box says it; other errors name the file.
  const cases = [
    { what: "wrong header", name: "Wrong.ITM", bytes: wrongHeader, said: "Invalid File Format!\nWrong.ITM" },
    { what: "empty", name: "Empty.MIF", bytes: Buffer.alloc(0) },
    { what: "ends in the record", name: "Short.die", bytes: itm.subarray(0, 200) },
    { what: "no item extension", name: "Notes.txt", bytes: itm },
  ];
  for (const { what, name, bytes, said } of cases) {
    await pick(page, good);
    const before = await shown();
    const file = path.join(work, name);
    fs.writeFileSync(file, bytes);
    await pick(page, file);
    const after = await shown();
    const extension = path.extname(name).slice(1).toLowerCase();
    if (extension === "txt") {
      assert.match(after.message, /^Notes\.txt: .*ITM/, what);
    } else {
      // itemtool reads the same bytes and gives the same reason.
      const tool = spawnSync(itemtool, ["show", "--format", extension, file], { encoding: "utf8" });
      const reason = tool.stderr.trim().replace("itemtool: " + file + ": ", "");
      assert.equal(tool.status, 1, what);
      if (said) assert.equal(reason, "Invalid File Format!");
      assert.equal(after.message, said ?? name + ": " + reason, what);
    }
    assert.deepEqual({ ...after, message: "" }, { ...before, message: "" }, what);
  }
  await pick(page, good);
  assert.equal((await shown()).message, "", "a good file clears the message");
});

test("any case of extension, a name beyond ASCII, a drop, a file far longer than an item", async () => {
  const sample = samples.find((s) => s.endsWith(".MIF"));
  const lower = path.join(work, "Épée du héros.v2.mif");
  fs.copyFileSync(sample, lower);
  await pick(page, lower);
  expectItem(await shown(), sample);
  assert.equal((await download("#saveDIE")).name, "Épée du héros.v2.DIE");

  // 64 MB after the item: only the item's bytes are ever read.
  const long = path.join(work, "Long.MIF");
  fs.writeFileSync(long, Buffer.concat([fs.readFileSync(sample), Buffer.alloc(64 << 20, 0xab)]));
  await pick(page, samples.find((s) => s.endsWith(".DIE") && s !== sample));
  await pick(page, long);
  expectItem(await shown(), sample);

  // A drop onto the page, with the bytes of a sample.
  const other = samples.find((s) => s.endsWith(".DIE"));
  const before = await page.evaluate(() => Number(document.body.dataset.loads));
  await page.evaluate((name, bytes) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(bytes)], name));
    document.getElementById("window").dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true }));
  }, path.basename(other), [...fs.readFileSync(other)]);
  await page.waitForFunction((n) => Number(document.body.dataset.loads) > n, {}, before);
  expectItem(await shown(), other);
});

// Drops `files` ([name, bytes] pairs) on the page and waits until it has
// taken them.
async function drop(files) {
  const before = await page.evaluate(() => Number(document.body.dataset.loads));
  await page.evaluate((list) => {
    const transfer = new DataTransfer();
    for (const [name, bytes] of list) transfer.items.add(new File([new Uint8Array(bytes)], name));
    document.getElementById("window").dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true }));
  }, files.map(([name, bytes]) => [name, [...bytes]]));
  await page.waitForFunction((n) => Number(document.body.dataset.loads) > n, {}, before);
}

// Saves written by the tests' save writer: listed by group in the game's
// colours, an item shown as itemtool shows it and saved as extract writes
// it; a packed-only item recreated and shown, one the game cannot make greyed
// with its reason; a damaged save said inline.
test("a save game lists its items; a click shows one and Save as writes it", async () => {
  execFileSync(writeSaves, [work]);
  const full = path.join(work, "full.sv");
  await pick(page, full);
  const list = () => page.evaluate(() => ({
    title: document.getElementById("saveTitle").textContent,
    hero: document.getElementById("saveHero").textContent,
    groups: [...document.querySelectorAll("#saveItems h3")].map((h) => h.textContent),
    rows: [...document.querySelectorAll("#saveItems button")].map((b) =>
      [b.dataset.id, b.textContent, getComputedStyle(b).color, b.getAttribute("aria-disabled") === "true", b.title,
        b.getAttribute("aria-label")]),
    label: document.getElementById("saveItems").getAttribute("aria-label"),
    message: document.getElementById("message").textContent,
  }));
  const white = "rgb(255, 255, 255)";
  assert.deepEqual(await list(), {
    title: "Save Game - full.sv",
    hero: "Aidan, Warrior, level 12 (retail, single player)",
    groups: ["Equipped", "Belt", "Ground, level 2", "Griswold"],
    rows: [["body:head", "headHelm", white, false, "", "head: Helm"],
      ["belt:0", "1st itemPotion of Healing", white, false, "", "1st item: Potion of Healing"],
      ["ground:2:0", "1st itemA:B/C", white, false, "", "1st item: A:B/C"],
      ["premium:1", "2nd itemCape", white, false, "", "2nd item: Cape"]],
    label: "Items in the save",
    message: "",
  });
  // The item chosen is in view, in the game's boxes beside the list, on a
  // laptop's screen.
  await page.setViewport({ width: 1366, height: 768 });
  const inView = () => page.evaluate(() => {
    const box = document.getElementById("game").getBoundingClientRect();
    return box.height > 0 && box.top >= 0 && box.bottom <= innerHeight;
  });
  for (const id of ["ground:2:0", "premium:1"]) {
    const before = await page.evaluate(() => Number(document.body.dataset.loads));
    await page.click(`#saveItems button[data-id="${id}"]`);
    await page.waitForFunction((n) => Number(document.body.dataset.loads) > n, {}, before);
    expectItem(await shown(), full, id);
    assert.ok(await inView(), id + ": the game's boxes in view");
  }
  // The arrow keys walk the rows, each shown as it is reached; past the
  // last row nothing changes.
  // The title names the row's place as the list says it.
  const places = new Map(json("items", full).items.map((listed) => [listed.id, listed.place]));
  await page.focus('#saveItems button[data-id="body:head"]');
  for (const [key, id] of [["ArrowDown", "belt:0"], ["ArrowDown", "ground:2:0"], ["ArrowUp", "belt:0"],
    ["ArrowDown", "ground:2:0"], ["ArrowDown", "premium:1"], ["ArrowDown", "premium:1"]]) {
    await page.keyboard.press(key);
    await page.waitForFunction((want, place) => document.activeElement.dataset.id === want &&
      document.title.endsWith(", " + place + ")"), {}, id, places.get(id));
  }
  expectItem(await shown(), full, "premium:1");
  await page.setViewport({ width: 800, height: 600 });  // puppeteer's own, as the other tests have it
  const out = path.join(work, "extracted");
  execFileSync(itemtool, ["extract", "--to", "die", "--out-dir", out, full, "premium:1"]);
  const saved = await download("#saveDIE");
  assert.equal(saved.name, "premium-1-Cape.DIE");
  assert.ok(saved.bytes.equals(fs.readFileSync(path.join(out, "premium-1-Cape.DIE"))));
  // Saved as a file of its own, the item no longer names the save.
  const savedTitle = json("show", "--item", "premium:1", full).title;
  assert.equal((await shown()).title, savedTitle);

  await pick(page, path.join(work, "packed.sv"));
  const packed = await list();
  assert.equal(packed.rows.length, 2);
  assert.deepEqual(packed.rows[0].slice(0, 5),
    ["body:left-hand", "left handShort Sword", white, false, "recreated from the hero's packed form"]);
  const [id, text, color, disabled, reason] = packed.rows[1];
  assert.deepEqual([id, text, color, disabled], ["body:right-hand", "right handShort Sword", "rgb(128, 128, 128)", true]);
  assert.equal(reason, "the game cannot make it: a Hellfire item");
  assert.equal((await shown()).title, savedTitle);
  // Reachable with Tab, readable on the list's ground (contrast 4.5:1 at
  // least), and chosen it says why it shows nothing.
  const luminance = (rgb) => {
    const [r, g, b] = rgb.match(/\d+/g).map((c) => {
      const s = Number(c) / 255;
      return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const ground = await page.evaluate(() => getComputedStyle(document.getElementById("saveItems")).backgroundColor);
  assert.ok((luminance(color) + 0.05) / (luminance(ground) + 0.05) >= 4.5, color + " on " + ground);
  await page.focus("#file");
  for (let i = 0; i < 20 && (await page.evaluate(() => document.activeElement.dataset.id)) !== "body:right-hand"; ++i)
    await page.keyboard.press("Tab");
  assert.equal(await page.evaluate(() => document.activeElement.dataset.id), "body:right-hand");
  await page.keyboard.press("Enter");
  assert.match((await shown()).message, /^right hand: Short Sword \(.*Hellfire/);
  // The recreated item shows like any other, with the check's verdict.
  await page.click(`#saveItems button[data-id="body:left-hand"]`);
  assert.equal((await shown()).boxes.tbIname, "Short Sword");
  assert.equal(await page.$eval("#verdict", (p) => p.textContent), "legitimate: its seed makes exactly this item");

  // The shared stash: its gold on top, a group per page, each row with the
  // item's place on the page's grid; an item shown as itemtool shows it.
  const stash = path.join(work, "stash.sv");
  await pick(page, stash);
  const stashList = await list();
  assert.equal(stashList.hero, "Shared stash, 1200 gold single player, 50 gold multiplayer " +
    "(retail, single and multi player)");
  assert.deepEqual(stashList.groups, ["Stash, page 1", "Stash, page 3", "Multiplayer stash, page 1"]);
  assert.deepEqual(stashList.rows.map((row) => row.slice(0, 2)),
    [["stash:sp:1:0", "row 1 column 1Potion of Healing"], ["stash:sp:3:0", "row 2 column 5Long Sword"],
      ["stash:mp:1:0", "row 4 column 3Club"]]);
  await page.click(`#saveItems button[data-id="stash:sp:3:0"]`);
  await page.waitForFunction(() => document.title.endsWith(", stash page 3, row 2 column 5)"));
  expectItem(await shown(), stash, "stash:sp:3:0");

  const cut = path.join(work, "cut.sv");
  fs.writeFileSync(cut, fs.readFileSync(full).subarray(0, 70000));
  await pick(page, cut);
  assert.match((await shown()).message,
    /^cut\.sv: the save is damaged: its archive cannot be read \(header: the archive is truncated: 70000 of \d+ bytes\)$/);
  assert.equal((await list()).title, "Save Game - stash.sv");

  // A 12 MB save (the archive, then bytes beyond it) opens as in itemtool;
  // a file larger than any save is named, not read.
  const big = path.join(work, "big.sv");
  fs.writeFileSync(big, Buffer.concat([fs.readFileSync(full), Buffer.alloc(12 << 20)]));
  await pick(page, big);
  assert.equal((await list()).title, "Save Game - big.sv");
  assert.equal((await list()).rows.length, json("items", big).items.length);
  const huge = path.join(work, "huge.sv");
  fs.closeSync(fs.openSync(huge, "w"));
  fs.truncateSync(huge, 70 << 20);
  await pick(page, huge);
  assert.equal((await shown()).message, "huge.sv: larger than any save game (73400320 bytes)");
  fs.rmSync(big);
  fs.rmSync(huge);

  // A save dropped on the page opens as one picked, and the other files are
  // named.
  await drop([["notes.txt", Buffer.from("words")], ["FULL.SV", fs.readFileSync(full)]]);
  assert.equal((await list()).title, "Save Game - FULL.SV");
  assert.match((await list()).message, /not opened:\nnotes\.txt$/);
});

test("a drop of several files opens the first item file and names the others", async () => {
  const item = samples.find((s) => s.endsWith(".ITM"));
  const other = samples.find((s) => s.endsWith(".DIE"));
  await drop([["notes.txt", Buffer.from("words")], [path.basename(item), fs.readFileSync(item)],
    [path.basename(other), fs.readFileSync(other)]]);
  const seen = await shown();
  expectItem({ ...seen, message: "" }, item);
  assert.equal(seen.message, "One item opens at a time. These files were not opened:\nnotes.txt\n" + path.basename(other));
  await drop([["notes.txt", Buffer.from("words")], ["list.csv", Buffer.from("a,b")]]);
  const none = await shown();
  assert.equal(none.message,
    "These are not item files (.ITM, .DIE, .MIF) or saves (.sv) and were not opened:\nnotes.txt\nlist.csv");
  assert.deepEqual({ ...none, message: "" }, { ...seen, message: "" }, "the item stays");
});

test("the game box: a line too wide starts at the box's left edge, cut at its right", async () => {
  // A 63-letter identified name, far wider than the game's 288 pixels.
  const sample = samples.find((s) => s.endsWith(".DIE"));
  const bytes = Buffer.from(fs.readFileSync(sample));
  const name = "W".repeat(63);
  bytes.fill(0, 125, 125 + 64);  // _iIName
  bytes.write(name, 125, "latin1");
  bytes.writeInt32LE(1, 56);  // _iIdentified
  const file = path.join(work, "Wide.DIE");
  fs.writeFileSync(file, bytes);
  await pick(page, file);
  const placed = await page.evaluate(() => [...document.querySelectorAll(".gameline")].slice(0, 2).map((line) => {
    const range = document.createRange();
    range.selectNodeContents(line);
    const text = range.getBoundingClientRect(), room = line.getBoundingClientRect();
    return { text: line.textContent, left: text.left - room.left, right: room.right - text.right };
  }));
  assert.equal(placed[0].text, name);
  assert.ok(Math.abs(placed[0].left) < 1, "starts at the left edge: " + placed[0].left);
  assert.ok(placed[0].right < -100, "cut at the right: " + placed[0].right);
  assert.ok(Math.abs(placed[1].left - placed[1].right) < 2, "a line that fits is centred");
});

test("Copy Description puts describe's text on the clipboard", async () => {
  const sample = samples.find((s) => /Bane/.test(s));
  await pick(page, sample);
  await page.evaluate(() => {
    navigator.clipboard.writeText = async (text) => { window.copied = text; };
  });
  await page.click("#copyDescription");
  const copied = await page.evaluate(() => window.copied);
  assert.equal(copied, execFileSync(itemtool, ["describe", sample], { encoding: "utf8" }));
});

test("the sites are links that open in a new tab; a narrow screen shows the game box first", async () => {
  const links = await page.evaluate(() => [...document.querySelectorAll("#lbSites a")].map((a) =>
    [a.textContent, a.href, a.target, a.rel]));
  assert.equal(links.length, 5);
  for (const [text, href, target, rel] of links) {
    assert.ok(href.startsWith("https://") && href.startsWith(text), text);
    assert.deepEqual([target, rel], ["_blank", "noopener"], text);
  }
  // The order of the title, the game box and the 36 boxes at a width.
  const order = async (width) => {
    const sized = await openPage(browser);
    await sized.setViewport({ width, height: 800 });
    await pick(sized, samples[0]);
    const tops = await sized.evaluate(() => ["heading", "game", "window"].map((id) =>
      document.getElementById(id).getBoundingClientRect().top));
    await sized.close();
    return tops;
  };
  const [heading, game, boxes] = await order(1280);
  assert.ok(heading < boxes && boxes < game, "wide: the boxes before the game box: " + [heading, game, boxes]);
  const [h, g, b] = await order(400);
  assert.ok(h < g && g < b, "narrow: the title, then the game box, then the boxes: " + [h, g, b]);
});

test("a name without a base downloads as item, an absurdly long name gives a message", async () => {
  const sample = samples.find((s) => s.endsWith(".ITM"));
  for (const name of [".ITM", "....itm"]) {
    const file = path.join(work, name);
    fs.copyFileSync(sample, file);
    await pick(page, file);
    expectItem(await shown(), sample);
    assert.equal((await download("#saveMIF")).name, "item.MIF", name);
  }
  // Longer than any file system allows: given as a dropped file.
  const before = await page.evaluate(() => Number(document.body.dataset.loads));
  await page.evaluate((bytes) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(bytes)], "x".repeat(1 << 20) + ".ITM"));
    document.getElementById("window").dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true }));
  }, [...fs.readFileSync(sample)]);
  await page.waitForFunction((n) => Number(document.body.dataset.loads) > n, {}, before);
  assert.equal((await shown()).message, "x".repeat(64) + "...: the file name is longer than 4096 bytes");
  const other = samples.find((s) => s.endsWith(".DIE"));
  await pick(page, other);
  expectItem(await shown(), other);
});

// Opened from disk, the page starts, opens an item and a save and logs no
// error or warning on the way (its WebAssembly is never fetched).
test("the page opened from disk says nothing in the console", async () => {
  const fresh = await browser.newPage();
  const said = [];
  fresh.on("console", (message) => {
    if (message.type() === "error" || message.type() === "warning") said.push(message.text());
  });
  fresh.on("pageerror", (error) => said.push(error.message));
  await fresh.goto(pageUrl);
  await fresh.waitForSelector("body[data-ready]");
  await pick(fresh, samples[0]);
  execFileSync(writeSaves, [work]);
  await pick(fresh, path.join(work, "full.sv"));
  await fresh.close();
  assert.deepEqual(said, []);
});

test("the page's policy allows no eval and no script or connection from data:", async () => {
  const policy = await page.evaluate(() =>
    document.querySelector("meta[http-equiv=Content-Security-Policy]").content);
  const directives = Object.fromEntries(policy.split(";").map((d) => d.trim().split(/\s+/)).map(([k, ...v]) => [k, v]));
  assert.deepEqual(directives["script-src"], ["'unsafe-inline'", "'wasm-unsafe-eval'"]);
  assert.deepEqual(directives["connect-src"], ["'none'"]);
  assert.deepEqual(directives["base-uri"], ["'none'"]);
  assert.deepEqual(directives["form-action"], ["'none'"]);
});

test("About and the sites list open and close from the keyboard", async () => {
  for (const [button, dialog, ok] of [["aboutButton", "frmAbout", "aboutOk"], ["sitesButton", "frmInter", "sitesOk"]]) {
    await page.focus("#file");
    let focused = "";
    for (let i = 0; i < 10 && focused !== button; ++i) {
      await page.keyboard.press("Tab");
      focused = await page.evaluate(() => document.activeElement.id);
    }
    assert.equal(focused, button);
    await page.keyboard.press("Enter");
    const open = await page.evaluate((d) => {
      const node = document.getElementById(d);
      return { open: node.open, focus: document.activeElement.id,
        name: document.getElementById(node.getAttribute("aria-labelledby")).textContent };
    }, dialog);
    assert.deepEqual(open, { open: true, focus: ok,
      name: dialog === "frmAbout" ? "About Quib's Item Viewer..." : "Internet Sites To Visit..." });
    await page.keyboard.press("Escape");
    assert.equal(await page.evaluate((d) => document.getElementById(d).open, dialog), false);
  }
});

test("the page served over HTTP works as from disk", async () => {
  const server = http.createServer((request, response) => {
    response.setHeader("Content-Type", "text/html");
    response.end(fs.readFileSync(pageFile));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const served = await openPage(browser, `http://127.0.0.1:${server.address().port}/`);
  const sample = samples[samples.length - 1];
  await pick(served, sample);
  const title = await served.evaluate(() => document.title);
  assert.equal(title, json("show", sample).title);
  await served.close();
  server.close();
});

test("the page asks the network for nothing", () => {
  assert.ok(pageUrl.startsWith("file://"));
  assert.deepEqual(requests.filter((url) => !/^(file|data|blob):/.test(url)), []);
});

// Edit mode, typed as a person types: a refused value says why in the
// input's validity message and changes nothing; a taken one marks the title
// and reaches the game box and the table; Ctrl+Z and Ctrl+Y walk the
// changes; Save downloads the item as itemtool set writes it; another file
// asks about unsaved changes first.
test("edit mode checks values, undoes, saves, and asks before another item", async () => {
  const sample = samples.find((s) => s.endsWith(".ITM"));
  const other = samples.find((s) => s.endsWith(".MIF") && path.basename(s, ".MIF") !== path.basename(sample, ".ITM"));
  const original = json("show", sample);
  await pick(page, sample);
  const key = async (letter, shift = false) => {
    await page.keyboard.down("Control");
    if (shift) await page.keyboard.down("Shift");
    await page.keyboard.press(letter);
    if (shift) await page.keyboard.up("Shift");
    await page.keyboard.up("Control");
  };
  const readOnly = () => page.$eval("#tbMinDam", (input) => input.readOnly);
  assert.equal(await readOnly(), true);
  await key("e");
  assert.equal(await readOnly(), false);
  const type = async (selector, text) => {
    await page.click(selector, { clickCount: 3 });
    await page.keyboard.type(text);
    await page.keyboard.press("Enter");
  };

  await type("#tbMinDam", "3 x");
  assert.equal(await page.$eval("#tbMinDam", (input) => input.validationMessage), "must not contain spaces");
  assert.equal((await shown()).title, original.title, "nothing taken, no mark");

  await type("#tbMinDam", "12");
  let seen = await shown();
  assert.equal(seen.boxes.tbMinDam, "12");
  assert.equal(seen.title, "*" + original.title);
  assert.match(seen.lines[1], /^damage: 12-/);
  const curs = seen.rows.findIndex((row) => row[2] === "_iCurs");
  await type(`#fields tbody tr:nth-child(${curs + 1}) input`, "62");
  assert.equal((await shown()).boxes.tbInvGfx, "62");
  const caption = (id) => page.$eval(id, (button) => button.textContent);
  assert.equal(await caption("#mnUndo"), "Undo _iCurs", "Undo names the last edit");

  await page.focus("#copyDescription");
  await key("z");
  assert.equal((await shown()).boxes.tbInvGfx, original.boxes.tbInvGfx);
  assert.equal(await caption("#mnUndo"), "Undo Minimum Damage");
  assert.equal(await caption("#mnRedo"), "Redo _iCurs");
  await key("z");
  seen = await shown();
  assert.equal(seen.boxes.tbMinDam, original.boxes.tbMinDam);
  assert.equal(seen.title, original.title, "back as loaded: no mark");
  await key("z");  // past the start: nothing
  assert.equal((await shown()).boxes.tbMinDam, original.boxes.tbMinDam);
  await key("y");
  assert.equal((await shown()).boxes.tbMinDam, "12");

  const saved = await download("#mnSave");
  const reference = path.join(work, "edited.ITM");
  execFileSync(itemtool, ["set", "--out", reference, sample, "tbMinDam=12"]);
  assert.equal(saved.name, path.basename(sample));
  assert.ok(saved.bytes.equals(fs.readFileSync(reference)), "saved as itemtool set writes it");
  assert.equal((await shown()).title, original.title, "saved: no mark");

  // Unsaved changes, then another file: the question; Cancel keeps the item.
  await type("#tbMinDam", "13");
  const ask = async (button) => {
    const loads = Number(await page.evaluate(() => document.body.dataset.loads));
    const picking = pick(page, other);
    await page.waitForSelector("#askChanges[open]");
    const text = await page.$eval("#changesText", (p) => p.textContent);
    await page.click(`#askChanges button[value=${button}]`);
    await picking;
    await page.waitForFunction((n) => Number(document.body.dataset.loads) > n, {}, loads);
    return text;
  };
  assert.equal(await ask("cancel"), "Save changes to " + original.boxes.tbIname + "?");
  assert.equal((await shown()).boxes.tbMinDam, "13");
  await ask("discard");
  seen = await shown();
  assert.equal(seen.title, json("show", other).title, "the other item, unmarked");
  await key("e");
  expectItem(await shown(), other);
});

// Put Item Into Save and Remove From Save on the page: the page cannot
// change the file it was given, so the changed save is downloaded under the
// save's name and listed with the new row selected; opened again, it holds
// what was done, as itemtool lists it. A refusal says why and downloads
// nothing; item files dropped on the Save Game box go in together.
test("a put or a remove downloads the changed save; a refusal downloads nothing", async () => {
  execFileSync(writeSaves, [work]);
  const full = path.join(work, "full.sv");
  const sword = path.join(root, "samples", "BrutalLongSwordOfGore.ITM");
  const saved = (bytes, folder) => {
    const file = path.join(work, folder, "full.sv");
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, bytes);
    return file;
  };
  const state = () => page.evaluate(() => ({
    ids: [...document.querySelectorAll("#saveItems button")].map((b) => b.dataset.id),
    current: document.querySelector("#saveItems button[aria-current=true]")?.dataset.id,
    focused: document.activeElement.dataset.id,
    status: document.getElementById("saveStatus").textContent,
    message: document.getElementById("message").textContent,
    remove: document.getElementById("btnRemove").disabled,
  }));
  const nothingDownloaded = async (act) => {
    const before = [downloads, await page.evaluate(() => Number(document.body.dataset.loads))];
    await act();
    await page.waitForFunction((n) => Number(document.body.dataset.loads) > n, {}, before[1]);
    await new Promise((resolve) => setTimeout(resolve, 1500));
    assert.equal(downloads, before[0], "nothing downloaded");
  };
  const kept = "the new save is downloaded as full.sv; the file you opened is not changed.";

  // The item on screen into the save; the button's caption is the windows'.
  await pick(page, sword);
  await pick(page, full);
  assert.deepEqual(await page.evaluate(() => ["btnPut", "btnRemove"].map((id) =>
    [document.getElementById(id).textContent, document.getElementById(id).accessKey])),
  [["Put Item Into Save...", "p"], ["Remove From Save", ""]]);
  assert.equal((await state()).remove, true, "no row chosen: nothing to remove");
  const put = await downloadAfter(() => page.click("#btnPut"));
  assert.equal(put.name, "full.sv");
  const title = json("describe", sword).title;
  assert.deepEqual(await state(), {
    ids: ["body:head", "inventory:0", "belt:0", "ground:2:0", "premium:1"],
    current: "inventory:0",
    focused: "inventory:0",
    status: title + " put into full.sv, inventory, 1st item; " + kept,
    message: "",
    remove: false,
  });
  const withSword = saved(put.bytes, "put");
  assert.deepEqual(json("items", withSword).items.map((item) => item.id), (await state()).ids);
  await pick(page, withSword);
  await page.click('#saveItems button[data-id="inventory:0"]');
  await page.waitForFunction(() => document.title.includes("(full.sv, inventory"));
  const seen = await shown();
  expectItem(seen, withSword, "inventory:0");
  assert.deepEqual(seen.boxes, json("show", sword).boxes, "the item put, as its file holds it");

  // Remove asks first; No downloads nothing; after Yes (Alt+R in the box,
  // the window's key) the downloaded save lacks the item.
  await page.click('#saveItems button[data-id="body:head"]');
  await page.waitForFunction(() => document.title.includes("(full.sv, head)"));
  await nothingDownloaded(async () => {
    await page.click("#btnRemove");
    await page.waitForSelector("#askRemove[open]");
    assert.equal(await page.$eval("#removeText", (p) => p.textContent),
      "Remove Helm from full.sv? The new save is downloaded as full.sv; the file you opened is not changed.");
    await page.click("#removeNo");
  });
  assert.equal((await state()).ids.length, 5);
  const removed = await downloadAfter(async () => {
    await page.keyboard.down("Alt");
    await page.keyboard.press("r");
    await page.keyboard.up("Alt");
    await page.waitForSelector("#askRemove[open]");
    assert.equal(await page.evaluate(() => document.activeElement.id), "removeYes");
    await page.keyboard.press("Enter");
  });
  assert.equal(removed.name, "full.sv");
  const after = await state();
  assert.deepEqual(after.ids, ["inventory:0", "belt:0", "ground:2:0", "premium:1"]);
  assert.equal(after.current, "inventory:0");
  assert.equal(after.status, "Helm removed from full.sv; " + kept);
  const withoutHelm = saved(removed.bytes, "removed");
  await pick(page, withoutHelm);
  assert.deepEqual((await state()).ids, after.ids);
  assert.deepEqual(json("items", withoutHelm).items.map((item) => item.id), after.ids);

  // Tab reaches both buttons from the list's last row, chosen, past the
  // game's box.
  await page.click('#saveItems button[data-id="premium:1"]');
  await page.waitForFunction(() => document.title.includes("(full.sv, Griswold"));
  const reached = [];
  for (let i = 0; i < 3; ++i) {
    await page.keyboard.press("Tab");
    reached.push(await page.evaluate(() => document.activeElement.id));
  }
  assert.deepEqual(reached, ["game", "btnPut", "btnRemove"]);

  // A Hellfire item: Diablo would remove it, and the put says so.
  const hellfire = path.join(work, "Hellfire.ITM");
  execFileSync(itemtool, ["set", path.join(root, "samples", "ShortSword.ITM"), "offs016C=1", "--out", hellfire]);
  await pick(page, hellfire);
  await pick(page, full);
  await nothingDownloaded(() => page.click("#btnPut"));
  assert.equal((await state()).message, 'full.sv: "Short Sword" cannot go into this hero: it is a Hellfire item, ' +
    "which Diablo removes when it loads the hero");
  assert.deepEqual((await state()).ids, ["body:head", "belt:0", "ground:2:0", "premium:1"], "the list stays");

  // Item files dropped on the Save Game box go in together; the other file
  // is named.
  const ring = path.join(root, "samples", "SapphireRingOfWizardry.DIE");
  const dropped = await downloadAfter(() => page.evaluate((files) => {
    const transfer = new DataTransfer();
    for (const [name, bytes] of files) transfer.items.add(new File([new Uint8Array(bytes)], name));
    document.getElementById("saveItems").dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true }));
  }, [[path.basename(sword), [...fs.readFileSync(sword)]], ["notes.txt", [...Buffer.from("words")]],
    [path.basename(ring), [...fs.readFileSync(ring)]]]));
  assert.deepEqual(json("items", saved(dropped.bytes, "dropped")).items.map((item) => item.id),
    ["body:head", "inventory:0", "inventory:1", "belt:0", "ground:2:0", "premium:1"]);
  assert.equal((await state()).message,
    "These are not item files (.ITM, .DIE, .MIF) and were not put into the save:\nnotes.txt");

  // With no item on screen, Put asks for item files.
  const fresh = await openPage(browser);
  await pick(fresh, full);
  const [chooser] = await Promise.all([fresh.waitForFileChooser(), fresh.click("#btnPut")]);
  assert.equal(chooser.isMultiple(), true);
  const before = downloads;
  await chooser.accept([ring]);
  await fresh.waitForFunction(() => document.getElementById("saveStatus").textContent !== "");
  assert.match(await fresh.$eval("#saveStatus", (p) => p.textContent), / put into full\.sv, inventory, 1st item; /);
  await fresh.close();
  assert.ok(downloads > before, "the changed save downloaded");
});
