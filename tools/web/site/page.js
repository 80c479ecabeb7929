// The page around the game: checks that the browser can run it, downloads the program and
// the content with a loading bar, starts it on the canvas, unlocks the sound at the first tap
// or key, keeps the page from scrolling, zooming, selecting or opening menus under a finger,
// and keeps the files for visits without a network (a service worker).
//
// window.velkarion holds what the page measured (first frame, frame work, frames drawn) and
// the game's console commands (command("scene"), command("dump"), command("autopilot on"),
// ...; hosts/web/WebHost.cpp lists them), for tests and for a curious player's console.
(function () {
  'use strict';

  var build = window.VELKARION_BUILD;
  var chinese = /^zh/i.test(navigator.language || 'zh');
  var TEXT = chinese ? {
    noWasm: '这个浏览器不支持 WebAssembly，游戏无法在这里运行。请换用较新的浏览器。',
    noWebGL: '这个浏览器或设备没有可用的 WebGL，游戏画面无法显示。请打开浏览器的硬件加速，或换用其他浏览器。',
    download: '游戏文件下载失败，请检查网络后刷新页面。',
    failed: '游戏无法启动：',
    start: '请查看浏览器控制台里的说明。',
    ended: '游戏已结束，刷新页面可重新开始。'
  } : {
    noWasm: 'This browser cannot run WebAssembly, so the game cannot run here. Please try a recent browser.',
    noWebGL: 'WebGL is not available in this browser or on this device, so the game cannot be drawn. Turn on hardware acceleration or try another browser.',
    download: 'The game files could not be downloaded. Check the connection and reload the page.',
    failed: 'The game could not start. ',
    start: 'The browser console says why.',
    ended: 'The game has ended: reload the page to play again.'
  };

  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('loading-fill');
  var percent = document.getElementById('loading-percent');
  var message = document.getElementById('message');

  var stats = window.velkarion = {
    version: build.version,
    firstFrameMs: null,   // since the page started loading
    frameWork: [],        // milliseconds of work per drawn frame, the latest 3600
    framesDrawn: 0,
    progressSaves: 0,     // completed copies of the progress into IndexedDB
    audio: 'none',        // the audio context's state as last seen
    failed: null,
    command: function () { return null; }
  };

  function show(text) {
    loading.hidden = true;
    canvas.hidden = true;
    message.textContent = text;
    message.hidden = false;
  }

  function hasWasm() {
    try {
      if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') return false;
      var empty = new WebAssembly.Module(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0]));
      return empty instanceof WebAssembly.Module;
    } catch (e) {
      return false;
    }
  }

  // A browser without WebGL at all; one whose WebGL cannot make a context (a blocked
  // graphics driver) is found by the game when it starts, and said the same way.
  function hasWebGL() {
    return typeof window.WebGLRenderingContext === 'function';
  }

  // Nothing under a finger scrolls, zooms, selects or opens a menu.
  function calmThePage() {
    var stop = function (e) { e.preventDefault(); };
    ['contextmenu', 'selectstart', 'dragstart', 'gesturestart', 'gesturechange', 'dblclick']
        .forEach(function (type) { document.addEventListener(type, stop, { passive: false }); });
    document.addEventListener('touchmove', stop, { passive: false });
    document.addEventListener('wheel', function (e) { if (e.ctrlKey) e.preventDefault(); },
                              { passive: false });
  }

  // Browsers start sound only after a gesture, and a touch that has only begun is none:
  // the audio is resumed at the end of taps and at keys until it runs.
  var UNLOCK = ['touchend', 'pointerup', 'mouseup', 'click', 'keydown'];
  function unlockAudio() {
    var sdl = window.Module && window.Module.SDL2;
    var context = sdl && sdl.audioContext;
    if (!context) return;
    stats.audio = context.state;
    if (context.state === 'running') {
      UNLOCK.forEach(function (type) { window.removeEventListener(type, unlockAudio, true); });
      return;
    }
    var resumed = context.resume();
    if (resumed && resumed.then) resumed.then(function () { stats.audio = context.state; });
  }

  var shownPercent = 0;
  function setProgress(fraction) {
    var p = Math.max(0, Math.min(100, Math.floor(fraction * 100)));
    if (p === shownPercent) return;
    shownPercent = p;
    fill.style.width = p + '%';
    percent.textContent = p + ' %';
  }

  // The bytes of `url`, each chunk counted as it arrives.
  function download(url, counted) {
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error(url + ': ' + response.status);
      if (!response.body || !response.body.getReader) {
        return response.arrayBuffer().then(function (b) { counted(b.byteLength); return b; });
      }
      var reader = response.body.getReader();
      var chunks = [];
      var length = 0;
      function pump() {
        return reader.read().then(function (part) {
          if (part.done) {
            var all = new Uint8Array(length);
            var at = 0;
            chunks.forEach(function (c) { all.set(c, at); at += c.length; });
            return all.buffer;
          }
          chunks.push(part.value);
          length += part.value.length;
          counted(part.value.length);
          return pump();
        });
      }
      return pump();
    });
  }

  function addScript(src) {
    return new Promise(function (resolve, reject) {
      var s = document.createElement('script');
      s.src = src;
      s.onload = resolve;
      s.onerror = function () { reject(new Error(src)); };
      document.body.appendChild(s);
    });
  }

  function startDownloads() {
    var total = build.sizes['velkarion.data'] + build.sizes['velkarion.wasm'];
    var received = 0;
    var counted = function (n) { received += n; setProgress(received / total); };
    return Promise.all([download('velkarion.data', counted), download('velkarion.wasm', counted)]);
  }

  function start(downloads) {
    downloads
        .then(function (files) {
          var data = files[0];
          window.Module = {
            canvas: canvas,
            wasmBinary: files[1],
            getPreloadedPackage: function () { return data; },
            print: function (text) { console.log(text); },
            printErr: function (text) { console.warn(text); },
            onFirstFrame: function () {
              stats.firstFrameMs = performance.now();
              loading.hidden = true;
              keepForOffline(data, files[1]);
              data = null;
            },
            onFrameWork: function (ms) {
              stats.framesDrawn++;
              if (stats.frameWork.length >= 3600) stats.frameWork.shift();
              stats.frameWork.push(ms);
            },
            onProgressSaved: function (ok) { if (ok) stats.progressSaves++; },
            onFailed: function (why) {
              stats.failed = why;
              show(why === 'webgl' ? TEXT.noWebGL : TEXT.failed + (TEXT[why] || why));
            },
            onAbort: function (why) {
              stats.failed = String(why);
              show(TEXT.failed + why);
            },
            onRuntimeInitialized: function () {
              stats.command = function (line) {
                return JSON.parse(window.Module.ccall('velk_command', 'string', ['string'],
                                                      [line || 'scene']));
              };
            }
          };
          return addScript('velkarion-data.js').then(function () { return addScript('velkarion.js'); });
        })
        .catch(function (e) {
          console.warn(e);
          show(TEXT.download);
        });
  }

  // Once the game runs: the two big files it downloaded go into this build's offline cache
  // (so the service worker need not fetch them again), then the worker is registered and
  // fetches the rest.
  function keepForOffline(data, wasm) {
    if (!('serviceWorker' in navigator) || !window.isSecureContext || !window.caches) return;
    var kept = caches.open('velkarion-' + build.version).then(function (cache) {
      return Promise.all([
        cache.put('velkarion.data', new Response(data, {
          headers: { 'Content-Type': 'application/octet-stream' } })),
        cache.put('velkarion.wasm', new Response(wasm, {
          headers: { 'Content-Type': 'application/wasm' } }))
      ]);
    });
    kept.catch(function (e) { console.warn('velkarion: the downloads were not kept', e); })
        .then(function () {
          return navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' });
        })
        .catch(function (e) { console.warn('velkarion: no offline copy', e); });
  }

  if (!hasWasm()) return show(TEXT.noWasm);
  if (!hasWebGL()) return show(TEXT.noWebGL);
  calmThePage();
  UNLOCK.forEach(function (type) {
    window.addEventListener(type, unlockAudio, { capture: true, passive: true });
  });
  // What changed since the last write goes to IndexedDB before the tab goes away.
  document.addEventListener('visibilitychange', function () {
    if (document.hidden && window.Module && window.Module.velkSaveProgress) {
      window.Module.velkSaveProgress();
    }
  });
  start(startDownloads());
})();
