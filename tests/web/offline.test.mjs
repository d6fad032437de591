// Added to a home screen and played offline: after the first visit the offline worker holds the
// game, and a reload without any network boots to the title.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as h from './harness.mjs';

const s = h.session();

test('a second visit plays offline', { timeout: 180000 }, async () => {
  const g = await h.open(s.browser, s.srv.url, '?lang=en&events');
  const manifest = await g.page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
  assert.equal(manifest.orientation, 'landscape');
  await h.waitFor(() => g.page.evaluate(async () => {
    const r = await navigator.serviceWorker.ready;
    return r.active && r.active.state === 'activated' && (await caches.keys()).some((k) => k.startsWith('skyhop-'));
  }), 'the offline worker', 60000, 250);
  await h.waitScene(g, 'title', 90000);
  await g.page.setOfflineMode(true);
  await g.page.reload({ waitUntil: 'load' });
  await h.waitScene(g, 'title', 90000);
  assert.ok(await g.page.evaluate(() => crossOriginIsolated), 'the worker keeps the page isolated');
  assert.deepEqual(g.log.errors, []);
  await g.page.close();
});
