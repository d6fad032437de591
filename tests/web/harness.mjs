// Drives the browser build (build-web/) in Debian's headless Chromium: a loopback server of its
// own, a fresh profile per test, touches through the DevTools protocol, and the game's hooks
// (object places, saved values, the events file) to wait on what the game does, not on time.
import { after, before } from 'node:test';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { serve } from '../../web/serve.mjs';

export const BUILD = new URL('../../build-web/', import.meta.url).pathname;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function startServer(dir = BUILD) {
  const server = await serve(dir, 0);
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

// The build's server and one Chromium for a whole test file: started before its tests, gone after.
export function session() {
  const s = {};
  before(async () => {
    s.srv = await startServer();
    s.browser = await launch();
  });
  after(async () => {
    await s.browser?.close();
    s.srv?.server.close();
  });
  return s;
}

export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'skyhop-chromium-'));
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows',
    '--no-first-run', '--no-default-browser-check', '--mute-audio'];
  // Chromium's sandbox cannot start as root (CI containers); everyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: process.env.SKYHOP_CHROMIUM || '/usr/bin/chromium',
    headless: 'new', args, userDataDir: profile, protocolTimeout: 120000 });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  };
  return browser;
}

// A page of the game with its console collected; errors are the game's failures.
export async function open(browser, url, query = '', { width = 1280, height = 720 } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 1, hasTouch: true, isLandscape: true });
  const log = { errors: [], lines: [] };
  page.on('console', (m) => {
    log.lines.push(`${m.type()}: ${m.text()}`);
    // Chromium's own notice that a touch arrived while it was not cancellable (SDL cancels every
    // touch); it reports on the browser, not on the game.
    if (m.type() === 'error' && !m.text().startsWith('Ignored attempt to cancel a touch')) log.errors.push(m.text());
  });
  page.on('pageerror', (e) => log.errors.push(`page error: ${e.message}`));
  page.on('requestfailed', (r) => { if (!r.url().includes('/favicon')) log.lines.push(`request failed: ${r.url()}`); });
  const started = Date.now();
  await page.goto(url + query, { waitUntil: 'load' });
  const cdp = await page.createCDPSession();
  return { page, cdp, log, started };
}

export async function waitFor(fn, what, timeoutMs = 60000, stepMs = 100) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(stepMs);
  }
}

// The events the game wrote (?events), one object a line.
export async function events(g) {
  const text = await g.page.evaluate(() => {
    try { return FS.readFile('/events.jsonl', { encoding: 'utf8' }); } catch { return ''; }
  });
  return text.split('\n').filter(Boolean).map((l) => JSON.parse(l));
}
export async function scenes(g) {
  return (await events(g)).filter((e) => e.type === 'scene').map((e) => e.name);
}
export async function waitScene(g, name, timeoutMs = 60000) {
  return waitFor(async () => (await scenes(g)).at(-1) === name, `scene ${name}`, timeoutMs);
}

// Where the game draws an object, in page pixels; null when it is not there.
export async function locate(g, name) {
  return g.page.evaluate((n) => {
    const t = Module.ccall('skyhop_locate', 'string', ['string'], [n]);
    if (!t) return null;
    const [x, y] = t.split(' ').map(Number);
    const c = Module.canvas;
    return [x * c.clientWidth / c.width, y * c.clientHeight / c.height];
  }, name);
}
// The game's run clock, which the events' "t" and the desktop's touch scripts follow.
export async function runTime(g) {
  return g.page.evaluate(() => Module.ccall('skyhop_run_time', 'number', [], []));
}
export async function saved(g, key) {
  return g.page.evaluate((k) => Module.ccall('skyhop_saved', 'string', ['string'], [k]), key);
}

async function touch(g, type, x, y, id = 0) {
  await g.cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id, radiusX: 4, radiusY: 4, force: 1 }],
  });
}
export const down = (g, [x, y], id) => touch(g, 'touchStart', x, y, id);
export const move = (g, [x, y], id) => touch(g, 'touchMove', x, y, id);
export const up = (g) => touch(g, 'touchEnd', 0, 0);
export async function tap(g, at, holdMs = 60) {
  await down(g, at);
  await sleep(holdMs);
  await up(g);
}

// Taps the object until the game leaves the scene, then waits for the next one: no tap lands on
// the screens in between. The first tap comes once the screen has come in (as the desktop's menu
// touch script does): a tap during the title's entrance leaves its buttons dead for now.
export async function tapThrough(g, name, next, timeoutMs = 60000) {
  await sleep(2500);
  const end = Date.now() + timeoutMs;
  const before = (await scenes(g)).length;
  const left = async () => (await scenes(g)).length > before;
  while (!(await left())) {
    if (Date.now() > end) throw new Error(`tapping ${name} never left the scene`);
    const at = await locate(g, name);
    if (at) await tap(g, at);
    await waitFor(left, 'a new scene', 3000).catch(() => false);
  }
  await waitFor(async () => (await scenes(g)).slice(before).includes(next), next, Math.max(1000, end - Date.now()));
}
export { sleep };
