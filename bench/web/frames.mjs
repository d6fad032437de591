// Frame intervals of the browser build in headless Chromium (SwiftShader): time to the first
// frame, then 20 s in map e_01 with the plane taking off, from requestAnimationFrame. Reports
// p50/p95/max and the stalls over 50 ms after the first second; the goal is p95 <= 16.7 ms and no
// such stall. Needs build-web/ (bash scripts/web.sh) and tests/web's packages (npm ci there).
//   node bench/web/frames.mjs [seconds]
import * as h from '../../tests/web/harness.mjs';

const seconds = Number(process.argv[2] || 20);
const srv = await h.startServer();
const browser = await h.launch();
try {
  const navigated = Date.now();
  const g = await h.open(browser, srv.url, '?seed=1&lang=en&events');
  await g.page.evaluate(() => {
    window.skyhopFrames = [];
    const tick = (t) => { window.skyhopFrames.push(t); requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
  await h.waitFor(() => g.page.evaluate(() => !!(self.Module && Module.calledRun)), 'the game', 60000, 10);
  const firstFrame = Date.now() - navigated;
  await g.page.close();
  const g2 = await h.open(browser, srv.url, '?seed=1&lang=en&events&scene=e_01&plane=playerplane_b');
  await h.waitScene(g2, 'e_01', 90000);
  await g2.page.evaluate(() => {
    window.skyhopFrames = [];
    const tick = (t) => { window.skyhopFrames.push(t); requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
  });
  await h.sleep(2000);
  await h.tap(g2, [640, 360]);
  await h.sleep(seconds * 1000 - 2000);
  const t = await g2.page.evaluate(() => window.skyhopFrames);
  const gaps = t.slice(1).map((v, i) => v - t[i]);
  const late = gaps.filter((_, i) => t[i + 1] - t[0] > 1000);
  const sorted = [...late].sort((a, b) => a - b);
  const q = (p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
  const stalls = late.filter((d) => d > 50);
  console.log(`first frame (navigation to the game running): ${firstFrame} ms`);
  console.log(`e_01, ${late.length} frames after the first second: p50 ${q(0.5).toFixed(2)} ms, p95 ${q(0.95).toFixed(2)} ms, ` +
    `max ${sorted.at(-1).toFixed(2)} ms, stalls over 50 ms: ${stalls.length} ${stalls.map((d) => d.toFixed(0)).join(' ')}`);
  const busy = await g2.page.metrics();
  console.log(`page main thread: script ${busy.ScriptDuration.toFixed(1)} s, task ${busy.TaskDuration.toFixed(1)} s`);
} finally {
  await browser.close();
  srv.server.close();
}
