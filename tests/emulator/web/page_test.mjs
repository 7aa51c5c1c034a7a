// The emulator's web page in headless Chromium: `zvxlab emulate --tcp 0
// --http 0` started here, labels sent to it by plain TCP writes, the page
// checked as a person sees it: the labels printed before it loaded, one sent
// afterwards appearing without a reload, its picture on the screen dot for
// dot the PNG file, pause and resume, clear, and the end on SIGTERM with the
// page still open.
//
// node page_test.mjs ZVXLAB WORKDIR [SCREENSHOT]; exits 77 (skipped) when
// there is no Chromium. A run's files go to a new folder in WORKDIR, removed
// when it passed. SCREENSHOT: where the page's screenshot is copied
// (docs/emulator-page.png for the README).
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import path from "node:path";
import readline from "node:readline";

const CHROMIUM = process.env.ZVX_CHROMIUM || "/usr/bin/chromium";
const [tool, workdir, screenshotCopy] = process.argv.slice(2);
const BOUND = 10000;  // ms any awaited change may take

if (!fs.existsSync(CHROMIUM)) {
  console.log(`page_test: skipped: no ${CHROMIUM}`);
  process.exit(77);
}
let chromium;
try {
  ({ chromium } = await import("playwright-core"));
} catch {
  console.error("page_test: playwright-core is not installed: run scripts/install-deps.sh");
  process.exit(1);
}

// A shipping label (as the library's sample prints it), one with a line the
// printer cannot read, and a small one sent while the printer is paused.
const LABELS = [
  'N\r\nQ400,24\r\nq832\r\nR0,0\r\nS4\r\nH12\r\nC0,6,L,+1\r\n,"Serial"\r\n\r\n' +
      'T30,20,0,3,1,1,N,"ZORVEX Logistics"\r\nB30,70,0,1,2,4,80,B,"SHIP-0042"\r\n' +
      'b520,70,P,240,160,s0,c0,x0,y4,r0,l0,t0,o0,"TO:Dock 7;ORDER:42;QTY:12"\r\n' +
      "X10,10,4,810,380\r\nLE14,190,792,4\r\nW1,1\r\n",
  'N\r\nq400\r\nQ160,24\r\nT20,20,0,4,1,1,N,"BIN 17"\r\nFOO1\r\nB20,70,0,1,2,4,60,N,"17"\r\nW1,2\r\n',
  'N\r\nq300\r\nQ100,24\r\nT20,30,0,3,1,1,R,"PAUSED"\r\nW1\r\n',
];

fs.mkdirSync(workdir, { recursive: true });
const out = fs.mkdtempSync(path.join(workdir, "run-"));
const emulator = spawn(tool, ["emulate", "--tcp", "0", "--http", "0", "--out", path.join(out, "labels")],
                       { stdio: ["ignore", "pipe", "inherit"] });
const lines = [];
const waiters = [];
readline.createInterface({ input: emulator.stdout }).on("line", (line) => {
  lines.push(line);
  for (const w of [...waiters]) w();
});
const exited = new Promise((resolve) => emulator.on("exit", (code, signal) => resolve({ code, signal })));

// The first line of the emulator's matching `re`, waited for.
function line(re) {
  return new Promise((resolve, reject) => {
    const look = () => {
      const found = lines.map((l) => l.match(re)).find(Boolean);
      if (!found) return false;
      waiters.splice(waiters.indexOf(look), 1);
      clearTimeout(timer);
      resolve(found);
      return true;
    };
    const timer = setTimeout(() => {
      waiters.splice(waiters.indexOf(look), 1);
      reject(new Error(`no line ${re} in:\n${lines.join("\n")}`));
    }, BOUND);
    waiters.push(look);
    look();
  });
}

// Writes `bytes` to a new connection and closes it; waits until the
// printer closed it too, or (`whole` false: a paused printer reads nothing)
// until the bytes left.
function send(address, bytes, whole = true) {
  const at = address.lastIndexOf(":");
  return new Promise((resolve, reject) => {
    const socket = net.connect(Number(address.slice(at + 1)), address.slice(0, at), () => socket.end(bytes));
    socket.on(whole ? "close" : "finish", resolve).on("error", reject);
  });
}

// Each step with the time since the start, to tell where a failure or a
// slow run was.
const started = Date.now();
const step = (name) => console.log(`page_test: ${((Date.now() - started) / 1000).toFixed(1)} s: ${name}`);

let browser;
try {
  step("start");
  const printer = (await line(/^printer 1: listening on (\S+)/))[1];
  const url = (await line(/^web page on (http:\/\/\S+)/))[1];
  await line(/^ready/);
  await send(printer, LABELS[0]);
  const firstPng = (await line(/^printer 1 label 1: .* -> (\S+\.png)$/))[1];

  step("browser");
  browser = await chromium.launch({
    executablePath: CHROMIUM,
    args: ["--no-sandbox", "--force-color-profile=srgb", "--font-render-hinting=none"],
  });
  const context = await browser.newContext({ viewport: { width: 1000, height: 900 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const problems = [];
  page.on("pageerror", (e) => problems.push(e.message));
  page.on("console", (m) => m.type() === "error" && problems.push(m.text()));
  page.on("response", (r) => r.status() >= 400 && problems.push(`${r.url()}: ${r.status()}`));
  await page.goto(url);
  page.setDefaultTimeout(BOUND);

  step("labels before the page");
  // The label printed before the page loaded, and the printer's status.
  const card = (id) => page.locator(`article[data-label-id="${id}"]`);
  const loaded = (id) => page.waitForFunction(
      (id) => document.querySelector(`article[data-label-id="${id}"] img`)?.naturalWidth > 0, id);
  await loaded(1);
  await assert.match(await card(1).locator("h3").innerText(), /printer 1 label 1: 832\u00d7400 dots, 1 copy/);
  const row = page.locator('#printers tr[data-printer="1"]');
  await page.waitForFunction(() => document.querySelector('#printers tr[data-printer="1"] .labels')?.textContent === "1");
  assert.equal(await row.locator(".address").innerText(), printer);

  step("a label after it loaded");
  // A label sent now appears without a reload, first, with its warning and commands.
  const before = await page.evaluate(() => performance.timeOrigin);
  await send(printer, LABELS[1]);
  await loaded(2);
  assert.equal(await page.evaluate(() => performance.timeOrigin), before, "the page was reloaded");
  assert.equal(await page.locator("article").first().getAttribute("data-label-id"), "2");
  assert.match(await card(2).locator("h3").innerText(), /400\u00d7160 dots, 2 copies, 1 warning/);
  assert.equal(await card(2).locator(".warnings li").innerText(), // Lines counted over the printer's whole stream: label 1 had 15.
      'line 20: unknown command "FOO1"; line skipped');
  assert.equal(await card(2).locator("pre").textContent(), LABELS[1]);
  const secondPng = (await line(/^printer 1 label 2: .* -> (\S+\.png)$/))[1];

  step("pictures dot for dot");
  // Each picture on the screen at 100% is its PNG, dot for dot: both decoded
  // by the browser on a blank page of their own, compared pixel by pixel.
  const decoder = await context.newPage();
  const compare = (a, b) => decoder.evaluate(async (pngs) => {
    const images = await Promise.all(pngs.map(async (base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
      const g = new OffscreenCanvas(bitmap.width, bitmap.height).getContext("2d");
      g.drawImage(bitmap, 0, 0);
      return g.getImageData(0, 0, bitmap.width, bitmap.height);
    }));
    const [x, y] = images;
    let differ = 0;
    if (x.width === y.width && x.height === y.height) {
      for (let i = 0; i < x.data.length; i += 4)
        if (x.data[i] !== y.data[i] || x.data[i + 1] !== y.data[i + 1] || x.data[i + 2] !== y.data[i + 2]) ++differ;
    }
    return { sizes: images.map((i) => [i.width, i.height]), differ };
  }, [a.toString("base64"), b.toString("base64")]);
  for (const [id, file] of [[1, firstPng], [2, secondPng]]) {
    // The screen's dots where the picture is drawn (snapped to whole dots).
    const img = card(id).locator("img");
    await img.scrollIntoViewIfNeeded();
    const box = await img.evaluate((e) => {
      const r = e.getBoundingClientRect();
      return { x: Math.round(r.x), y: Math.round(r.y), width: e.naturalWidth, height: e.naturalHeight };
    });
    const { sizes, differ } = await compare(await page.screenshot({ clip: box }), fs.readFileSync(file));
    assert.deepEqual(sizes[0], sizes[1], `label ${id}'s size`);
    assert.equal(differ, 0, `label ${id}: ${differ} dots differ from ${file}`);
  }
  await decoder.close();

  step("zoom");
  // The zoom scales every picture.
  await page.selectOption("#zoom", "2");
  assert.equal(await card(2).locator("img").evaluate((img) => img.getBoundingClientRect().width), 800);
  await page.selectOption("#zoom", "1");

  step("pause and resume");
  // Paused, the printer reads nothing; resumed, it prints what waited.
  await row.locator('button[data-action="pause"]').click();
  await page.waitForSelector('#printers tr[data-printer="1"][data-paused="true"] button[data-action="resume"]');
  assert.equal(await row.locator(".reading").innerText(), "paused");
  const bytes = await row.locator(".bytes").innerText();
  await send(printer, LABELS[2], false);
  await line(/^printer 1 connection 3: from /);
  await page.waitForTimeout(1500);
  assert.equal(await row.locator(".bytes").innerText(), bytes, "a paused printer read bytes");
  assert.equal(await card(3).count(), 0);
  await row.locator('button[data-action="resume"]').click();
  await loaded(3);
  assert.equal(await row.locator(".reading").innerText(), "reading");
  assert.equal(Number(await row.locator(".bytes").innerText()), Number(bytes) + LABELS[2].length);

  step("commands");
  // The commands of label 2 opened, as a person looking at its warning would.
  await card(2).locator("summary").click();
  assert.ok(await card(2).locator("pre").isVisible());
  const shot = path.join(out, "emulator-page.png");
  await page.screenshot({ path: shot, fullPage: true });
  if (screenshotCopy) fs.copyFileSync(shot, screenshotCopy);

  step("clear");
  // Clear empties the gallery, here and on the server.
  await page.click("#clear");
  await page.waitForFunction(() => document.querySelectorAll("article").length === 0);
  assert.ok(await page.locator("#empty").isVisible());
  assert.deepEqual(await page.evaluate(() => fetch("/api/labels").then((r) => r.json())), []);
  assert.deepEqual(problems, []);

  step("SIGTERM");
  // SIGTERM with the page's event stream open: the emulator ends cleanly and the page sees it.
  emulator.kill("SIGTERM");
  const end = await Promise.race([exited, new Promise((r) => setTimeout(() => r("hung"), BOUND).unref())]);
  assert.deepEqual(end, { code: 0, signal: null });
  assert.match(lines.at(-1), /^stopped by SIGTERM: 3 labels$/);
  await page.waitForSelector('#link:not([data-state="live"])');
  // Kept only when something failed, to be looked at.
  fs.rmSync(out, { recursive: true, force: true });
  console.log("page_test: 1 passed, 0 failed");
} catch (e) {
  console.error(e);
  console.error(lines.join("\n"));
  console.error("page_test: 0 passed, 1 failed");
  process.exitCode = 1;
} finally {
  if (browser) await browser.close();
  if (emulator.exitCode === null) emulator.kill("SIGKILL");
}
