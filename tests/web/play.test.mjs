// The whole game in a real browser: boot, menus by touch, one flight of e_01 with an item picked
// up and a landing, back at the title; the item is still there after a reload.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as h from './harness.mjs';

const s = h.session();

// The touches of tests/data/flight/whole_flight.json at its run times from the map's start (the
// game's clock, so a slow machine flies the same flight): take-off, a climb, a turn, then a long
// dive that picks up the first item, lays the runway and lands.
async function fly(g) {
  const at = (t) => h.waitFor(async () => (await h.runTime(g)) - g.mapStart >= t, `run time ${t}`, 60000, 5);
  await at(2.0); await h.tap(g, [640, 360]);
  await at(6.0); await h.down(g, [1000, 150]);
  await at(7.0); await h.up(g);
  await at(8.0); await h.tap(g, [200, 360], 100);
  await at(9.5); await h.down(g, [100, 560]);
  await at(14.5); await h.up(g);
}

test('boot, menus by touch, a flight of e_01, back at the title; the save survives a reload', { timeout: 240000 }, async () => {
  const g = await h.open(s.browser, s.srv.url, '?seed=1&lang=en&events');
  await h.waitScene(g, 'title', 90000);
  await h.tapThrough(g, 'StartButton', 'selectmap');
  await h.waitScene(g, 'selectmap');
  await h.tapThrough(g, 'Flag1', 'selectplane');
  await h.waitScene(g, 'selectplane');
  await h.tapThrough(g, 'playerplane_b', 'e_01');
  await h.waitScene(g, 'e_01');
  g.mapStart = (await h.events(g)).filter((e) => e.type === 'scene').at(-1).t;
  await fly(g);
  await h.waitScene(g, 'title', 60000);
  assert.equal(await h.saved(g, 'Collection_e_01_1'), '1', 'the first item of e_01 was picked up');
  assert.deepEqual(g.log.errors, []);

  // Written back to the device when saved; a reload reads it before the game starts.
  await h.waitFor(() => g.page.evaluate(() => (Module.skyhopWrites || 0) > 0), 'the save written back', 10000);
  await g.page.reload({ waitUntil: 'load' });
  await h.waitFor(() => g.page.evaluate(() => !!(self.Module && Module.calledRun)), 'the game started again', 60000);
  assert.equal(await h.saved(g, 'Collection_e_01_1'), '1', 'the item is still found after a reload');
  await g.page.close();
});
