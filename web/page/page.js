// The page around the game: the canvas at the screen's own pixels, the save folder kept on the
// device (IndexedDB), the browser's back button as the device's back key, sound started by the
// first touch, and the offline worker. Loaded before skyhop.js, which reads Module.
'use strict';
(function () {
  const SAVE_DIR = '/save';
  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');
  // The few options a link may carry (?lang=en&seed=3 ...): the rest stay the game's own.
  const PASSED = ['lang', 'channel', 'seed', 'scene', 'map', 'plane', 'promo-host'];
  const FLAGS = ['offline', 'console'];

  function args() {
    const dpr = window.devicePixelRatio || 1;
    const q = new URLSearchParams(location.search);
    const w = q.get('width') || Math.round(window.innerWidth * dpr);
    const h = q.get('height') || Math.round(window.innerHeight * dpr);
    const out = ['--size', `${w}x${h}`, '--data-dir', SAVE_DIR];
    for (const name of PASSED) if (q.has(name)) out.push('--' + name, q.get(name));
    for (const name of FLAGS) if (q.has(name)) out.push('--' + name);
    // Pictures of the frame at run times, into the page's memory (T:/shots/NAME.png), for tests.
    for (const shot of q.getAll('screenshot'))
      if (/^[0-9.]+:\/shots\/[a-z0-9_]+\.png$/.test(shot)) out.push('--screenshot', shot);
    // What happened (scenes, sounds, links) as JSON lines in the page's memory, for tests.
    if (q.has('events')) out.push('--events', '/events.jsonl');
    return out;
  }

  // Saves: written back after every save (the game says when) and when the page goes away. One
  // write at a time; a save during a write is written after it.
  let syncing = false, again = false;
  function writeBack() {
    if (!self.FS) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.warn('skyhop: saves not written to the device:', err);
      Module.skyhopWrites = (Module.skyhopWrites || 0) + 1;
      if (again) { again = false; writeBack(); }
    });
  }
  window.addEventListener('pagehide', writeBack);
  document.addEventListener('visibilitychange', () => { if (document.hidden) writeBack(); });
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});

  // The browser's back and Escape are the device's back key: a history entry is kept to spend.
  function backKey() {
    for (const type of ['keydown', 'keyup'])
      window.dispatchEvent(new KeyboardEvent(type, { key: 'Escape', code: 'Escape', keyCode: 27, which: 27, bubbles: true }));
  }
  history.replaceState({ skyhop: 'base' }, '');
  history.pushState({ skyhop: 'game' }, '');
  window.addEventListener('popstate', () => { history.pushState({ skyhop: 'game' }, ''); backKey(); });

  // Sound may start only after a touch; the first one also asks for the whole screen, sideways.
  function unlock() {
    const ctx = self.Module && Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state !== 'running') ctx.resume().catch(() => {});
    if (matchMedia('(pointer: coarse)').matches && document.documentElement.requestFullscreen && !document.fullscreenElement)
      document.documentElement.requestFullscreen({ navigationUI: 'hide' })
        .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
        .catch(() => {});
  }
  for (const type of ['touchstart', 'pointerdown', 'keydown']) window.addEventListener(type, unlock, { capture: true });
  // No pinch, double-tap zoom or long-press menu.
  for (const type of ['gesturestart', 'dblclick', 'contextmenu'])
    document.addEventListener(type, (e) => e.preventDefault(), { passive: false });
  document.addEventListener('touchmove', (e) => e.preventDefault(), { passive: false });

  window.Module = {
    canvas,
    arguments: args(),
    print: (text) => console.log(text),
    // The game's log goes to stderr; its level says where it belongs in the console.
    printErr: (text) => (text.startsWith('[info]') ? console.log : text.startsWith('[warning]') ? console.warn : console.error)(text),
    skyhopSaved: writeBack,
    setStatus: (text) => { status.textContent = text; },
    preRun: [() => {
      ENV.SKYHOP_CONTENT = '/content';
      FS.mkdir('/shots');
      FS.mkdir(SAVE_DIR);
      FS.mount(IDBFS, {}, SAVE_DIR);
      Module.addRunDependency('skyhop-saves');
      FS.syncfs(true, (err) => {
        if (err) console.warn('skyhop: saves not read from the device:', err);
        Module.removeRunDependency('skyhop-saves');
      });
    }],
    onRuntimeInitialized: () => { status.textContent = ''; },
  };

  if ('serviceWorker' in navigator && location.protocol !== 'file:')
    navigator.serviceWorker.register('sw.js').catch((e) => console.info('skyhop: no offline play:', e.message));
})();
