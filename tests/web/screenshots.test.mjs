// The browser draws what the desktop draws: the splash, the title and e_01 at a fixed seed,
// pictured by the game itself (--screenshot) in both, match within a small tolerance. The run
// times differ by up to a frame (the browser's frames follow its clock), and the rasterisers
// differ (SwiftShader and Mesa), so pixels may differ a little at edges and in motion.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import * as h from './harness.mjs';

const DESKTOP = new URL('../../build/skyhop', import.meta.url).pathname;
const RUNS = [
  { name: 'splash', query: '', at: 1.0 },
  { name: 'title', query: '', at: 7.5 },
  { name: 'e_01', query: '&scene=e_01&plane=playerplane_b', at: 1.5 },
];

let srv, browser, dir;
before(async () => {
  srv = await h.startServer();
  browser = await h.launch();
  dir = mkdtempSync(join(tmpdir(), 'skyhop-shots-'));
});
after(async () => {
  await browser?.close();
  srv?.server.close();
  rmSync(dir, { recursive: true, force: true });
});

// Mean difference per channel (0-255) and the share of pixels off by more than 64 in any channel.
async function compare(page, a, b) {
  return page.evaluate(async (x, y) => {
    const pixels = async (b64) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const c = new OffscreenCanvas(img.width, img.height).getContext('2d');
      c.drawImage(img, 0, 0);
      return c.getImageData(0, 0, img.width, img.height);
    };
    const [p, q] = [await pixels(x), await pixels(y)];
    if (p.width !== q.width || p.height !== q.height) return { size: `${p.width}x${p.height} vs ${q.width}x${q.height}` };
    let sum = 0, off = 0;
    for (let i = 0; i < p.data.length; i += 4) {
      let worst = 0;
      for (let k = 0; k < 3; k++) {
        const d = Math.abs(p.data[i + k] - q.data[i + k]);
        sum += d;
        worst = Math.max(worst, d);
      }
      if (worst > 64) off++;
    }
    const n = p.data.length / 4;
    return { mean: sum / (n * 3), off: off / n };
  }, a, b);
}

for (const run of RUNS) {
  test(`${run.name} matches the desktop build's picture`, { timeout: 180000, skip: !existsSync(DESKTOP) && 'no desktop build' }, async () => {
    const ref = join(dir, `${run.name}.png`);
    const scene = run.query.match(/scene=(\w+)/);
    execFileSync(DESKTOP, ['--headless', '--seed', '1', '--lang', 'en', '--size', '1280x720', '--data-dir', join(dir, run.name),
      ...(scene ? ['--scene', scene[1], '--plane', 'playerplane_b'] : []),
      '--screenshot', `${run.at}:${ref}`, '--seconds', String(run.at + 0.5)], { stdio: 'ignore' });
    const g = await h.open(browser, srv.url, `?seed=1&lang=en&width=1280&height=720${run.query}&screenshot=${run.at}:/shots/${run.name}.png`);
    const shot = await h.waitFor(() => g.page.evaluate((n) => {
      let bytes;
      try { bytes = FS.readFile(`/shots/${n}.png`); } catch { return null; }
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      return btoa(text);
    }, run.name), `the browser's ${run.name} picture`, 90000, 250);
    const d = await compare(g.page, readFileSync(ref).toString('base64'), shot);
    console.log(`${run.name}: ${JSON.stringify(d)}`);
    assert.equal(d.size, undefined);
    assert.ok(d.mean < 6 && d.off < 0.05, `${run.name} differs: ${JSON.stringify(d)}`);
    assert.deepEqual(g.log.errors, []);
    await g.page.close();
  });
}
