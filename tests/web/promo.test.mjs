// The promotion feed from a server on loopback (another origin, as the maker's server is) shows
// its button on the title: the feed and the button's picture are fetched through the browser,
// and the picture is on the screen where the button is.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { deflateSync } from 'node:zlib';
import * as h from './harness.mjs';

// A w x h PNG of one colour.
function png(w, h, [r, g, b]) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (buf) => {
    let c = 0xffffffff;
    for (const x of buf) c = crcTable[(c ^ x) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const out = Buffer.alloc(12 + data.length);
    out.writeUInt32BE(data.length, 0);
    out.write(type, 4, 'latin1');
    data.copy(out, 8);
    out.writeUInt32BE(crc(out.subarray(4, 8 + data.length)), 8 + data.length);
    return out;
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w, 0);
  ihdr.writeUInt32BE(h, 4);
  ihdr.set([8, 2, 0, 0, 0], 8);
  const row = Buffer.alloc(1 + w * 3);
  for (let x = 0; x < w; x++) row.set([r, g, b], 1 + x * 3);
  const raw = Buffer.concat(Array.from({ length: h }, () => row));
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr),
    chunk('IDAT', deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

const COLOUR = [0x30, 0x80, 0xc0];
const item = (id) => ({ AppID: id, TitleButtonTexNameEn: `btn${id}`, IconAdTexName: `icon${id}`, BigAdTexName: `big${id}`,
  IconEnglishName: `App ${id}`, GoogleAdd: `https://play.example/${id}`, RandomAd: true, RandomAdPoster: true });
const FEED = JSON.stringify({ Type: 0, PosterList: [1001, 5, 6], GoogleList: [6, 1001, 5], AppleList: [],
  ADItemMessages: [1001, 5, 6].map(item) });

let srv, browser, promo;
const hits = [];
before(async () => {
  srv = await h.startServer();
  browser = await h.launch();
  promo = createServer((req, res) => {
    const path = new URL(req.url, 'http://x').pathname;
    hits.push(path);
    // Another origin: the page reads it through CORS.
    const headers = { 'Access-Control-Allow-Origin': '*', 'Cross-Origin-Resource-Policy': 'cross-origin' };
    if (path === '/ad2/AdConfig.json') return res.writeHead(200, { ...headers, 'Content-Type': 'application/json' }).end(FEED);
    if (/^\/ad2\/Texture\/(btn|icon)\d+\.png$/.test(path))
      return res.writeHead(200, { ...headers, 'Content-Type': 'image/png' }).end(png(240, 200, COLOUR));
    res.writeHead(404, headers).end();
  });
  await new Promise((ok) => promo.listen(0, '127.0.0.1', ok));
});
after(async () => {
  await browser?.close();
  srv?.server.close();
  promo?.close();
});

test('a promotion feed from a loopback server shows its button on the title', { timeout: 180000 }, async () => {
  const host = `http://127.0.0.1:${promo.address().port}/`;
  const g = await h.open(browser, srv.url, `?lang=en&channel=GoogleFree&scene=title&events&promo-host=${encodeURIComponent(host)}`);
  await h.waitScene(g, 'title', 90000);
  await h.waitFor(() => hits.some((p) => /^\/ad2\/Texture\/btn\d+\.png$/.test(p)), 'the button picture asked for', 60000);
  assert.ok(hits.includes('/ad2/AdConfig.json'), `feed asked for: ${hits}`);
  // The button slides in once its picture is there: its colour at its place.
  const seen = await h.waitFor(async () => {
    const at = await h.locate(g, 'PromoButton');
    if (!at) return null;
    const shot = await g.page.screenshot({ clip: { x: Math.max(0, at[0] - 2), y: Math.max(0, at[1] - 2), width: 4, height: 4 },
      encoding: 'base64' });
    const pixel = await g.page.evaluate(async (b64) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const c = new OffscreenCanvas(img.width, img.height).getContext('2d');
      c.drawImage(img, 0, 0);
      return Array.from(c.getImageData(1, 1, 1, 1).data.slice(0, 3));
    }, shot);
    return pixel.every((v, i) => Math.abs(v - COLOUR[i]) <= 24) ? pixel : null;
  }, 'the promotion button on the screen', 30000, 250);
  assert.ok(seen);
  assert.deepEqual(g.log.errors, []);
  await g.page.close();
});
