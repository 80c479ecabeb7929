#!/usr/bin/env node
// The browser build played in Debian's Chromium, headless, as a phone's browser would meet it,
// with touch events in the game's design coordinates (480 x 800, origin bottom left):
//
//   launch -> main menu (no quit button) -> stage mode -> a plane -> a stage -> the battle;
//   the plane follows a dragged finger; a second finger pauses while the first one steers;
//   the pause menu opens and its count-down resumes the battle; an arrow key, a mouse drag and a
//   controller's stick steer the plane too; a hidden tab stops the game
//   and its return brings it back; a lost WebGL context comes back with every picture;
//   an upgrade bought in the weapon box stays bought after a reload; the second visit starts
//   without the server; a new build replaces the old offline copy; the page fits a landscape
//   screen with borders; a store that cannot be read is set aside and the game starts afresh.
// A browser without WebAssembly or WebGL gets a message; on a slow network the loading bar
// counts up in percentages.
//
// Then, on a fresh browser, the figures: the first frame after the page starts loading (first
// and second visit), what a first visit downloads (gzipped as a server would send it), and
// the frame work and frames presented per second in a late stage's boss fight under the
// autopilot. They are reported, never judged: the machine running the test is shared.
//
//   node browser-test.js --site DIR --shots DIR [--figures FILE] [--chromium PATH]
//
// Screenshots of every step go into --shots; the figures into --figures (JSON). Exit status 0
// when every check passed.
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

const DESIGN_W = 480;
const DESIGN_H = 800;
const NEW_PLAYER_CRYSTALS = 500;
const SCENE = { mainMenu: 0, battle: 1, uiLoading: 5, loading: 6, choose: 7, weaponBox: 8, pass: 11 };

// --- command line ---
function options() {
  const o = { figures: null, chromium: process.env.CHROMIUM || null };
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i].replace(/^--/, '');
    if (!['site', 'shots', 'figures', 'chromium'].includes(key) || argv[i + 1] === undefined) {
      throw new Error('usage: browser-test.js --site DIR --shots DIR [--figures FILE] [--chromium PATH]');
    }
    o[key] = argv[i + 1];
  }
  if (!o.site || !o.shots) throw new Error('--site and --shots are needed');
  return o;
}

function findChromium(given) {
  if (given) return given;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      try {
        fs.accessSync(p, fs.constants.X_OK);
        return p;
      } catch (e) { /* next */ }
    }
  }
  throw new Error('no chromium on the PATH (install Debian\'s chromium, or pass --chromium)');
}

// --- a static server on 127.0.0.1 whose folder can change (a new build) ---
const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json', '.json': 'application/json',
};
function serve(root, port = 0) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let rel = decodeURIComponent(url.pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(server.root, rel);
    if (!file.startsWith(server.root + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      return res.end();
    }
    server.requests.push(rel);
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-cache' });
    fs.createReadStream(file).pipe(res);
  });
  server.root = path.resolve(root);
  server.requests = [];
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

// --- the browser ---
async function launch(chromium, profile) {
  const args = ['--headless=new', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--disable-quic',
                '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio'];
  // Chromium refuses to start as root with its sandbox; for other users it stays on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromium, args, userDataDir: profile,
                            protocolTimeout: 120000 });
}

function sleep(ms) { return new Promise((r) => setTimeout(r, ms)); }

class Checks {
  constructor() { this.failed = []; this.passed = 0; }
  ok(cond, what) {
    if (cond) {
      this.passed++;
      console.log('  ok   ' + what);
    } else {
      this.failed.push(what);
      console.log('  FAIL ' + what);
    }
    return cond;
  }
  // A check the rest of the run cannot do without.
  must(cond, what) {
    if (!this.ok(cond, what)) throw new Error('cannot go on: ' + what);
  }
}

// One tab of the game, with its touches in design coordinates.
class Game {
  constructor(page, shots) {
    this.page = page;
    this.shots = shots;
    this.cdp = null;
    this.log = [];
    page.on('console', (m) => this.log.push(m.text()));
    page.on('pageerror', (e) => this.log.push('page error: ' + e.message));
  }
  async open(url) {
    this.cdp = this.cdp || await this.page.target().createCDPSession();
    await this.page.goto(url, { waitUntil: 'load' });
  }
  command(line) { return this.page.evaluate((l) => window.velkarion.command(l), line); }
  async scene() { return (await this.command('scene')).scene; }
  async settings() { return (await this.command('settings')).settings; }
  async where(p) { return (await this.command('where ' + p)).where; }
  stats() {
    return this.page.evaluate(() => {
      const v = window.velkarion;
      return v && { firstFrameMs: v.firstFrameMs, framesDrawn: v.framesDrawn, audio: v.audio,
                    failed: v.failed, progressSaves: v.progressSaves, version: v.version };
    });
  }
  // Polls `test` (an async function) every frame or so until it gives a true value.
  async until(test, seconds, what) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const value = await test();
      if (value) return value;
      if (Date.now() > end) throw new Error('timed out (' + seconds + ' s) waiting for ' + what);
      await sleep(50);
    }
  }
  async started(seconds = 90) {
    const s = await this.until(async () => {
      const st = await this.stats();
      return st && (st.firstFrameMs || st.failed) ? st : null;
    }, seconds, 'the first frame');
    if (s.failed) throw new Error('the game did not start: ' + s.failed);
    return s;
  }
  async atScene(id, seconds = 60) {
    await this.until(async () => (await this.scene()) === id, seconds, 'scene ' + id);
    await sleep(700);  // the fade in is over
  }
  // Design point to page point: the show-all fit the game computes.
  async toPage(x, y) {
    const view = await this.page.evaluate(() => [window.innerWidth, window.innerHeight]);
    const s = Math.min(view[0] / DESIGN_W, view[1] / DESIGN_H);
    return { x: (view[0] - DESIGN_W * s) / 2 + x * s, y: (view[1] - DESIGN_H * s) / 2 + (DESIGN_H - y) * s };
  }
  async touch(type, fingers) {
    const points = [];
    for (const f of fingers) {
      const p = await this.toPage(f.x, f.y);
      points.push({ x: p.x, y: p.y, id: f.id || 0, radiusX: 4, radiusY: 4, force: 1 });
    }
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  }
  async tap(x, y) {
    await this.touch('touchStart', [{ x, y }]);
    await sleep(60);
    await this.touch('touchEnd', []);
    await sleep(120);
  }
  async tapTo(x, y, scene, what) {
    await this.tap(x, y);
    await this.atScene(scene);
  }
  async shot(name) {
    await this.page.screenshot({ path: path.join(this.shots, name + '.png') });
    console.log('  shot ' + name + '.png');
  }
  async frame() { await this.page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r()))); }
}

// The colours of a PNG screenshot's pixels in a box (x, y, w, h in image pixels): how many
// distinct ones, and the share of black. Only what Chromium writes: 8-bit RGB(A), no interlace.
function pngPixels(buffer) {
  let pos = 8;
  let width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buffer.length) {
    const len = buffer.readUInt32BE(pos);
    const type = buffer.toString('ascii', pos + 4, pos + 8);
    const body = buffer.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[body[9]];
      if (body[8] !== 8 || !channels || body[12] !== 0) throw new Error('unexpected PNG');
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x++) {
      const v = raw[y * (stride + 1) + 1 + x];
      const a = x >= channels ? out[y * stride + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      let p = v;
      if (filter === 1) p = v + a;
      else if (filter === 2) p = v + b;
      else if (filter === 3) p = v + ((a + b) >> 1);
      else if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p = v + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
      }
      out[y * stride + x] = p & 255;
    }
  }
  return {
    width, height,
    box(x0, y0, w, h) {
      const colours = new Set();
      let black = 0, n = 0;
      for (let y = y0; y < y0 + h; y++) {
        for (let x = x0; x < x0 + w; x++) {
          const i = (y * width + x) * channels;
          const r = out[i], g = out[i + 1], bl = out[i + 2];
          colours.add((r << 16) | (g << 8) | bl);
          if (r < 8 && g < 8 && bl < 8) black++;
          n++;
        }
      }
      return { colours: colours.size, black: black / n };
    },
  };
}

function percentile(sorted, p) {
  if (!sorted.length) return null;
  return sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
}

// --- the play-through ---
async function playThrough(o, chromium, server, check) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'velkarion-browser-'));
  const browser = await launch(chromium, profile);
  const url = 'http://127.0.0.1:' + server.address().port + '/';
  try {
    const page = await browser.newPage();
    // A phone in portrait: 360 x 740 points at twice the pixels.
    await page.setViewport({ width: 360, height: 740, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    const game = new Game(page, o.shots);

    console.log('launch');
    await game.open(url);
    await game.started();
    await game.atScene(SCENE.mainMenu, 90);
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight };
    });
    check.ok(canvas.cssW === 360 && canvas.cssH === 740, 'the canvas fills the viewport');
    check.ok(canvas.w === 720 && canvas.h === 1480,
             'the canvas is drawn at the device pixel ratio (' + canvas.w + ' x ' + canvas.h + ')');
    check.ok((await game.where('MainMenuLayer')) !== null, 'the main menu is up');
    check.ok((await game.where(String(2004))) === null && (await game.where(String(2002))) !== null,
             'the main menu shows its help button and no quit button');
    const noScroll = await page.evaluate(() => {
      const body = getComputedStyle(document.body);
      return body.overflow === 'hidden' && body.userSelect === 'none' && body.touchAction === 'none';
    });
    check.ok(noScroll, 'the page neither scrolls nor selects nor pans under a finger');
    await game.shot('01-main-menu');

    console.log('stage mode, plane, stage, battle');
    await game.tapTo(240, 250, SCENE.choose);
    const audio = await game.until(async () => {
      const st = await game.stats();
      return st.audio === 'running' ? st.audio : null;
    }, 10, 'the sound after the first tap').catch(() => 'suspended');
    check.ok(audio === 'running', 'the first tap started the sound (' + audio + ')');
    await game.tap(430, 320);  // the next plane
    await sleep(600);
    await game.shot('02-plane-selection');
    await game.tapTo(350, 60, SCENE.pass);
    check.ok(Number((await game.settings()).playerid) === 1, 'the next plane was chosen');
    await game.shot('03-stage-selection');
    await game.tap(350, 60);
    await game.until(async () => (await game.scene()) === SCENE.battle, 60, 'the battle');
    await game.until(async () => {
      const b = (await game.command('battle')).battle;
      return b && b.ready;
    }, 60, 'the plane ready');
    await sleep(500);
    await game.shot('04-battle');

    console.log('a finger drags the plane');
    const before = await game.where('Player');
    check.must(before !== null, 'the plane is in the battle');
    const start = { x: before.x, y: before.y - 80 };
    const move = { x: 110, y: 90 };
    await game.touch('touchStart', [{ x: start.x, y: start.y }]);
    for (let i = 1; i <= 30; i++) {
      await game.touch('touchMove', [{ x: start.x + (move.x * i) / 30, y: start.y + (move.y * i) / 30 }]);
      await game.frame();
    }
    await sleep(300);
    const after = await game.where('Player');
    const dx = after.x - before.x, dy = after.y - before.y;
    check.ok(Math.abs(dx - move.x) < 25 && Math.abs(dy - move.y) < 25,
             'the plane moved with the finger (' + dx.toFixed(0) + ', ' + dy.toFixed(0) +
             ' for a drag of ' + move.x + ', ' + move.y + ')');
    await game.shot('05-plane-dragged');

    console.log('a second finger pauses while the first steers');
    await game.touch('touchMove', [{ x: start.x + move.x, y: start.y + move.y }]);
    await game.touch('touchMove', [{ x: start.x + move.x, y: start.y + move.y, id: 0 },
                                   { x: 448, y: 768, id: 1 }]);
    await sleep(80);
    await game.touch('touchEnd', [{ x: start.x + move.x, y: start.y + move.y, id: 0 }]);
    await sleep(80);
    await game.touch('touchEnd', []);
    const paused = await game.until(async () => game.where('PauseLayer'), 10, 'the pause menu').catch(() => null);
    check.ok(paused !== null, 'the pause menu opened');
    await sleep(500);
    await game.shot('06-pause-menu');
    if (paused) {
      const frozen = await game.command('hash');
      await sleep(500);
      check.ok((await game.command('hash')).hash === frozen.hash, 'the paused battle stands still');
      await game.tap(240, 510);  // resume
      const counting = await game.until(async () => game.where('TimerLayer'), 10, 'the count-down').catch(() => null);
      check.ok(counting !== null, 'resume starts the count-down');
      await sleep(400);
      await game.shot('07-count-down');
      await game.until(async () => (await game.where('TimerLayer')) === null, 10, 'the count-down to end');
      const a = (await game.command('hash')).hash;
      await sleep(400);
      check.ok((await game.command('hash')).hash !== a && (await game.where('PauseLayer')) === null,
               'after the count-down the battle goes on');
      await game.shot('08-resumed');
    }

    console.log('a key and the mouse steer as a finger does');
    const k0 = await game.where('Player');
    await page.keyboard.down('ArrowLeft');
    await sleep(400);
    await page.keyboard.up('ArrowLeft');
    await sleep(150);
    const k1 = await game.where('Player');
    check.ok(k1.x < k0.x - 30 && Math.abs(k1.y - k0.y) < 10,
             'the left arrow key moved the plane left (' + (k1.x - k0.x).toFixed(0) + ', ' +
             (k1.y - k0.y).toFixed(0) + ')');
    const mouseMove = { x: 60, y: 50 };
    const grab = await game.toPage(k1.x, k1.y - 80);
    await page.mouse.move(grab.x, grab.y);
    await page.mouse.down();
    for (let i = 1; i <= 20; i++) {
      const p = await game.toPage(k1.x + (mouseMove.x * i) / 20, k1.y - 80 + (mouseMove.y * i) / 20);
      await page.mouse.move(p.x, p.y);
      await game.frame();
    }
    await page.mouse.up();
    await sleep(200);
    const m1 = await game.where('Player');
    check.ok(Math.abs(m1.x - k1.x - mouseMove.x) < 25 && Math.abs(m1.y - k1.y - mouseMove.y) < 25,
             'the plane followed a mouse drag (' + (m1.x - k1.x).toFixed(0) + ', ' +
             (m1.y - k1.y).toFixed(0) + ' for ' + mouseMove.x + ', ' + mouseMove.y + ')');

    console.log('a game controller steers too');
    // A standard gamepad as the browser's Gamepad API shows one, plugged in.
    await page.evaluate(() => {
      const pad = { id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
                    timestamp: performance.now(), axes: [0, 0, 0, 0],
                    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
      window.__pad = pad;
      navigator.getGamepads = () => [pad];
      const plugged = new Event('gamepadconnected');
      Object.defineProperty(plugged, 'gamepad', { value: pad });
      window.dispatchEvent(plugged);
    });
    await sleep(300);
    const setStick = (x) => page.evaluate((v) => {
      window.__pad.axes[0] = v;
      window.__pad.timestamp = performance.now();
    }, x);
    // A resting stick reports a little drift; SDL takes the first value an axis reports as its
    // rest position, without an event.
    await setStick(0.02);
    await sleep(100);
    const g0 = await game.where('Player');
    await setStick(1);
    await sleep(400);
    const pads = (await game.command('controllers')).controllers;
    await setStick(0);
    await sleep(200);
    const g1 = await game.where('Player');
    check.ok(g1.x > g0.x + 30 && Math.abs(g1.y - g0.y) < 10,
             'the controller\'s left stick moved the plane right (' + (g1.x - g0.x).toFixed(0) + ', ' +
             (g1.y - g0.y).toFixed(0) + '; SDL saw ' + JSON.stringify(pads) + ')');

    console.log('a hidden tab is the background');
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    await sleep(300);
    const hiddenHash = (await game.command('hash')).hash;
    const hiddenFrames = (await game.stats()).framesDrawn;
    await sleep(700);
    check.ok((await game.command('hash')).hash === hiddenHash &&
             (await game.stats()).framesDrawn === hiddenFrames,
             'while the tab is hidden the game stands still and draws nothing');
    await setHidden(false);
    await game.until(async () => (await game.stats()).framesDrawn > hiddenFrames, 10, 'frames after the return');
    check.ok(true, 'the game draws again when the tab comes back');
    await sleep(500);
    await game.shot('09-back-from-hidden');

    console.log('a lost WebGL context');
    const lost = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const gl = c.getContext('webgl') || c.getContext('webgl2');
      const ext = gl && gl.getExtension('WEBGL_lose_context');
      if (!ext) return false;
      window.__loseContext = ext;
      ext.loseContext();
      return true;
    });
    check.must(lost, 'the page can lose its WebGL context');
    await sleep(500);
    await page.evaluate(() => window.__loseContext.restoreContext());
    const back = await game.until(async () => {
      const c = (await game.command('context')).context;
      return c.restores > 0 && !c.lost ? c : null;
    }, 10, 'the context to come back');
    check.ok(back.textures > 20, 'the textures were uploaded again (' + back.textures + ')');
    await sleep(800);
    const restored = pngPixels(await page.screenshot());
    const centre = restored.box(Math.floor(restored.width * 0.1), Math.floor(restored.height * 0.2),
                                Math.floor(restored.width * 0.8), Math.floor(restored.height * 0.6));
    check.ok(centre.colours > 200 && centre.black < 0.5,
             'after the context came back the battle is drawn with its pictures (' + centre.colours + ' colours)');
    const framesThen = (await game.stats()).framesDrawn;
    await sleep(500);
    check.ok((await game.stats()).framesDrawn > framesThen, 'and the game goes on drawing');
    await game.shot('10-context-restored');

    console.log('an upgrade bought, then a reload');
    await game.open(url);
    await game.started();
    await game.atScene(SCENE.mainMenu, 90);
    await game.tapTo(75, 250, SCENE.weaponBox);
    await game.shot('11-weapon-box');
    // A new player's crystals until the first change stores them (Config.cpp).
    const crystals = (s) => Number(s.diamond_count === undefined ? NEW_PLAYER_CRYSTALS : s.diamond_count);
    const had = await game.settings();
    const button = await game.where('WeaponBox/Menu/0');
    check.must(button !== null, 'the weapon box has its upgrade buttons');
    const saves = (await game.stats()).progressSaves;
    await game.tap(button.x, button.y);
    await sleep(400);
    const bought = await game.settings();
    check.must(crystals(bought) < crystals(had),
               'the upgrade cost crystals (' + crystals(had) + ' -> ' + crystals(bought) + ')');
    await game.until(async () => (await game.stats()).progressSaves > saves, 10, 'the progress saved');
    await game.shot('12-upgrade-bought');
    await game.open(url);
    await game.started();
    await game.atScene(SCENE.mainMenu, 90);
    const reloaded = await game.settings();
    check.ok(crystals(reloaded) === crystals(bought) && reloaded.skill_update_0 === bought.skill_update_0,
             'after a reload the crystals stay spent (' + crystals(reloaded) + ') and the upgrade bought');

    console.log('the second visit without the server');
    await game.until(() => page.evaluate(() => !!navigator.serviceWorker.controller), 30, 'the service worker');
    const version = (await game.stats()).version;
    server.close();
    server.closeAllConnections && server.closeAllConnections();
    await game.open(url);
    await game.started();
    await game.atScene(SCENE.mainMenu, 90);
    check.ok(crystals(await game.settings()) === crystals(bought), 'offline, the game starts with the progress kept');
    await game.shot('13-offline');

    console.log('a new build replaces the old offline copy');
    const next = fs.mkdtempSync(path.join(os.tmpdir(), 'velkarion-next-'));
    for (const name of fs.readdirSync(server.root)) {
      let body = fs.readFileSync(path.join(server.root, name));
      if (name === 'index.html' || name === 'sw.js') {
        body = Buffer.from(body.toString('utf8').split(version).join(version + 'n'));
      }
      fs.writeFileSync(path.join(next, name), body);
    }
    // The same address (the offline copy belongs to it), the new folder.
    const again = await serve(next, Number(new URL(url).port));
    await game.open(url);
    await game.started();
    await game.until(() => page.evaluate(async (v) => {
      const keys = await caches.keys();
      return keys.length === 1 && keys[0] === 'velkarion-' + v;
    }, version + 'n'), 30, 'only the new build in the offline cache');
    await game.open(url);
    await game.started();
    check.ok((await game.stats()).version === version + 'n', 'the next visit runs the new build');
    again.close();
    fs.rmSync(next, { recursive: true, force: true });

    console.log('a landscape screen');
    await page.setViewport({ width: 740, height: 360, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await sleep(800);
    const land = pngPixels(await page.screenshot());
    const border = land.box(0, 0, Math.floor(land.width * 0.2), land.height);
    const middle = land.box(Math.floor(land.width * 0.4), 0, Math.floor(land.width * 0.2), land.height);
    check.ok(border.black > 0.95 && middle.black < 0.5,
             'in landscape the whole screen shows in the middle with borders beside it');
    await game.shot('14-landscape');

    console.log('a store that cannot be read');
    await page.setViewport({ width: 360, height: 740, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await page.evaluate(() => new Promise((resolve) => {
      window.Module.FS.writeFile('/data/settings.xml', '<settings><int key="diamond_count" value=');
      window.Module.FS.syncfs(false, resolve);
    }));
    await game.open(url);
    await game.started();
    await game.atScene(SCENE.mainMenu, 90);
    const kept = await page.evaluate(() => window.Module.FS.readdir('/data'));
    check.ok(kept.some((n) => n.startsWith('settings.xml.corrupt')),
             'the damaged store is set aside, not deleted (' + kept.filter((n) => n[0] !== '.').join(' ') + ')');
    check.ok(crystals(await game.settings()) === NEW_PLAYER_CRYSTALS, 'and the game starts afresh');
    await game.shot('15-fresh-after-damage');
    return game.log;
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// --- the page where the game cannot run, and the loading bar ---
// A browser without WebAssembly, one without WebGL: each gets a message instead of a blank
// page. Then a slow network: the loading bar counts up in percentages until the game starts.
async function pageAroundTheGame(chromium, site, check, shots) {
  const server = await serve(site);
  const url = 'http://127.0.0.1:' + server.address().port + '/';
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'velkarion-page-'));
  const browser = await launch(chromium, profile);
  try {
    const missing = [
      { what: 'WebAssembly', remove: () => { delete window.WebAssembly; }, says: /WebAssembly/ },
      { what: 'WebGL', remove: () => { delete window.WebGLRenderingContext; }, says: /WebGL/ },
    ];
    for (const m of missing) {
      const page = await browser.newPage();
      await page.setViewport({ width: 360, height: 740, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
      await page.evaluateOnNewDocument(m.remove);
      await page.goto(url, { waitUntil: 'load' });
      await sleep(500);
      const shown = await page.evaluate(() => {
        const box = document.getElementById('message');
        return { text: box.hidden ? '' : box.textContent, canvas: !document.getElementById('canvas').hidden };
      });
      check.ok(m.says.test(shown.text) && !shown.canvas,
               'without ' + m.what + ' the page says so (' + shown.text.slice(0, 60) + '...)');
      await page.screenshot({ path: path.join(shots, '30-no-' + m.what.toLowerCase() + '.png') });
      await page.close();
    }

    const page = await browser.newPage();
    await page.setViewport({ width: 360, height: 740, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await page.evaluateOnNewDocument(() => {
      window.__percents = [];
      document.addEventListener('DOMContentLoaded', () => {
        const label = document.getElementById('loading-percent');
        new MutationObserver(() => window.__percents.push(label.textContent))
            .observe(label, { childList: true, characterData: true, subtree: true });
      });
    });
    const cdp = await page.target().createCDPSession();
    await cdp.send('Network.enable');
    // About 4 MB/s: the download takes a couple of seconds.
    await cdp.send('Network.emulateNetworkConditions',
                   { offline: false, latency: 20, downloadThroughput: 4e6, uploadThroughput: 1e6 });
    const game = new Game(page, shots);
    await game.open(url);
    await sleep(800);
    await page.screenshot({ path: path.join(shots, '31-loading.png') });
    await game.started(120);
    const seen = (await page.evaluate(() => window.__percents)).map((t) => parseInt(t, 10));
    const rising = seen.every((v, i) => i === 0 || v > seen[i - 1]);
    check.ok(seen.length >= 5 && rising && seen[seen.length - 1] === 100 &&
             seen.some((v) => v > 0 && v < 100),
             'the loading bar counted up to 100 % (' + seen.length + ' steps: ' +
             seen.slice(0, 4).join(' ') + ' ... ' + seen[seen.length - 1] + ')');
    check.ok(await page.evaluate(() => document.getElementById('loading').hidden),
             'and is gone once the game draws');
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

// --- the figures ---
async function figures(o, chromium, site) {
  const server = await serve(site);
  const url = 'http://127.0.0.1:' + server.address().port + '/';
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'velkarion-figures-'));
  const browser = await launch(chromium, profile);
  const result = {};
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: DESIGN_W, height: DESIGN_H, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    const game = new Game(page, o.shots);
    // Every stage open and the lessons done, written before the program starts.
    await page.evaluateOnNewDocument(() => {
      let kept;
      Object.defineProperty(window, 'Module', {
        configurable: true,
        get() { return kept; },
        set(m) {
          kept = m;
          const ready = m.onRuntimeInitialized;
          m.onRuntimeInitialized = function () {
            if (!m.FS.analyzePath('/data/settings.xml').exists) {
              let xml = '<?xml version="1.0" encoding="UTF-8" ?>\n<settings>\n';
              for (let i = 0; i < 8; i++) xml += '  <bool key="open_pass_' + i + '" value="true" />\n';
              xml += '  <bool key="have_teach" value="false" />\n  <int key="step_teach" value="4" />\n';
              xml += '  <int key="weapon_teach" value="2" />\n</settings>\n';
              m.FS.writeFile('/data/settings.xml', xml);
            }
            if (ready) ready.apply(this, arguments);
          };
        },
      });
    });
    await game.open(url);
    const first = await game.started();
    result.firstFrameFirstVisitMs = Math.round(first.firstFrameMs);
    await game.atScene(SCENE.mainMenu, 90);
    // What the first visit fetched, each file once, gzipped as a server would send it.
    const fetched = [...new Set(server.requests)];
    await game.until(() => page.evaluate(() => !!navigator.serviceWorker.controller), 30, 'the service worker');
    const all = [...new Set(server.requests)];
    // Every request counts, a file fetched twice (by the page, then by the worker) twice.
    let raw = 0, gz = 0;
    for (const name of server.requests) {
      const body = fs.readFileSync(path.join(site, name));
      raw += body.length;
      gz += zlib.gzipSync(body, { level: 9 }).length;
    }
    result.firstVisitRequests = server.requests.length;
    result.firstVisitFiles = all.length;
    result.firstVisitMB = +(raw / 1e6).toFixed(2);
    result.firstVisitGzipMB = +(gz / 1e6).toFixed(2);
    result.filesBeforeTheGame = fetched.length;

    await game.open(url);
    const second = await game.started();
    result.firstFrameSecondVisitMs = Math.round(second.firstFrameMs);
    await game.atScene(SCENE.mainMenu, 90);

    // Stage 8 in boss mode under the autopilot.
    await game.tapTo(405, 250, SCENE.choose);
    await game.tapTo(350, 60, SCENE.pass);
    for (let i = 0; i < 7; i++) {
      await game.tap(430, 300);
      await sleep(500);
    }
    await game.tap(350, 60);
    await game.until(async () => (await game.scene()) === SCENE.battle, 60, 'the battle');
    result.stage = Number((await game.settings()).passid);
    await game.command('autopilot on');
    await game.until(async () => {
      const b = (await game.command('battle')).battle;
      return b && b.boss;
    }, 120, 'the boss');
    // The 20 seconds from the boss's arrival (the autopilot may beat it sooner: the battle's
    // end, the wreck and the next waves are in the figures too), or until the battle ends.
    await page.evaluate(() => { velkarion.frameWork.length = 0; });
    const startStats = await page.evaluate(() => ({ n: velkarion.framesDrawn, t: performance.now() }));
    let shotTaken = false;
    for (const end = Date.now() + 20000; Date.now() < end;) {
      await sleep(250);
      if (!shotTaken && Date.now() > end - 18500) {
        await game.shot('20-boss-fight');
        shotTaken = true;
      }
      if (!(await game.command('battle')).battle) break;
    }
    const endStats = await page.evaluate(() => ({ n: velkarion.framesDrawn, t: performance.now(),
                                                  work: velkarion.frameWork.slice() }));
    result.bossFightSeconds = +((endStats.t - startStats.t) / 1000).toFixed(1);
    const work = endStats.work.slice().sort((a, b) => a - b);
    result.bossFightFrames = work.length;
    result.frameWorkP50Ms = +percentile(work, 0.5).toFixed(2);
    result.frameWorkP99Ms = +percentile(work, 0.99).toFixed(2);
    result.presentedFps = +((endStats.n - startStats.n) / ((endStats.t - startStats.t) / 1000)).toFixed(1);
    await game.shot('21-after-the-boss');
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  return result;
}

async function main() {
  const o = options();
  const chromium = findChromium(o.chromium);
  fs.mkdirSync(o.shots, { recursive: true });
  const check = new Checks();
  let log = [];
  const server = await serve(o.site);
  try {
    log = await playThrough(o, chromium, server, check);
  } catch (e) {
    check.ok(false, e.message);
  } finally {
    server.close();
  }
  try {
    await pageAroundTheGame(chromium, o.site, check, o.shots);
  } catch (e) {
    check.ok(false, 'the page around the game: ' + e.message);
  }
  let figs = null;
  try {
    figs = await figures(o, chromium, o.site);
    console.log('figures ' + JSON.stringify(figs));
    if (o.figures) fs.writeFileSync(o.figures, JSON.stringify(figs, null, 2) + '\n');
  } catch (e) {
    check.ok(false, 'figures: ' + e.message);
  }
  if (check.failed.length) {
    console.log('the game\'s log:\n  ' + log.slice(-40).join('\n  '));
    console.log(check.failed.length + ' check(s) failed: ' + check.failed.join('; '));
    process.exit(1);
  }
  console.log('all ' + check.passed + ' checks passed; screenshots in ' + o.shots);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
