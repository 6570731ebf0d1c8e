// The page's side of the browser build, run before the game's own code: the saved profile read
// from IndexedDB before the game starts, its atomic writes, the suspension of the autoplay's
// stack, Web Audio, the page's visibility, and what a test can read of the game (bsPage).
var Module = typeof Module !== 'undefined' ? Module : {};

(function () {
  'use strict';
  var DB_NAME = 'brightstake';
  var STORE = 'profile';
  var KEY = 'prefs';
  var params = new URLSearchParams(location.search);

  Module.canvas = document.getElementById('canvas');
  Module.print = function (text) { console.log(text); };
  Module.printErr = function (text) { console.warn(text); };

  // ---- the page's view of the game (times in milliseconds since the page was opened) -----
  var page = window.bsPage = {
    scene: null, firstFrameMs: null, homeMs: null, lastDrawMs: null,
    // The game's own time for each frame drawn (building and drawing), and the time between
    // frames drawn one after another, newest last.
    drawTimes: [], frameIntervals: [], lastDrawnAt: null,
    summary: null, exitCode: null, error: null,
  };
  function note(text) {
    var status = document.getElementById('status');
    if (status) status.textContent = text;
  }
  Module.bsPage = {
    scene: function (name, drawMs) {
      page.scene = name;
      document.body.dataset.scene = name;
      this.frame(drawMs);
    },
    home: function () {
      if (page.homeMs === null) page.homeMs = performance.now();
      document.body.dataset.home = '1';
    },
    frame: function (drawMs) {
      if (drawMs > 0) {
        if (page.firstFrameMs === null) {
          page.firstFrameMs = performance.now();
          document.body.classList.add('running');
        }
        var now = performance.now();
        if (page.lastDrawnAt !== null) page.frameIntervals.push(now - page.lastDrawnAt);
        page.lastDrawnAt = now;
        page.lastDrawMs = drawMs;
        page.drawTimes.push(drawMs);
        if (page.drawTimes.length > 600) page.drawTimes.shift();
        if (page.frameIntervals.length > 600) page.frameIntervals.shift();
      }
    },
    summary: function (json, code) {
      page.summary = json;
      page.exitCode = code;
      var el = document.getElementById('summary');
      if (el) el.textContent = json;
    },
    login: function (ok) { page.socialLoggedIn = !!ok; },
    error: function (text) {
      page.error = text;
      note(text);
      document.body.classList.add('failed');
    },
    // Filled in below when the browser can suspend a WebAssembly stack.
    suspend: function () { return 0; },
  };
  page.socialLoggedIn = null;

  // ---- the profile in IndexedDB -----------------------------------------------------------
  function openDb() {
    return new Promise(function (resolve, reject) {
      var request = indexedDB.open(DB_NAME, 1);
      request.onupgradeneeded = function () { request.result.createObjectStore(STORE); };
      request.onsuccess = function () { resolve(request.result); };
      request.onerror = function () { reject(request.error); };
    });
  }
  var db = null;
  // Writes go one after another, each the whole record in one transaction; a newer record
  // waiting replaces an older one that has not started.
  var writing = false, waiting = null;
  Module.bsPrefsProblem = '';
  function writeNext() {
    if (writing || waiting === null || !db) return;
    var text = waiting;
    waiting = null;
    writing = true;
    var tx;
    try {
      tx = db.transaction(STORE, 'readwrite', {durability: 'strict'});
    } catch (e) {
      tx = db.transaction(STORE, 'readwrite');
    }
    tx.objectStore(STORE).put(text, KEY);
    tx.oncomplete = function () { writing = false; Module.bsPrefsProblem = ''; writeNext(); };
    tx.onerror = tx.onabort = function () {
      writing = false;
      Module.bsPrefsProblem = 'the browser refused to store the game (' + (tx.error ? tx.error.name : 'storage error') + ')';
      if (waiting === null) waiting = text;
      setTimeout(writeNext, 1000);
    };
  }
  Module.bsStorePrefs = function (text) {
    if (!db) { Module.bsPrefsProblem = 'this browser keeps no saved games here (IndexedDB is not available)'; return false; }
    waiting = text;
    writeNext();
    return true;
  };
  // Where a button of the game is ([left, top, width, height] in CSS pixels) when a tap would
  // press it; null otherwise.
  page.button = function (name) {
    if (!Module.calledRun) return null;
    var arg = allocateUTF8(name);
    var out = Module._bs_web_button(arg);
    _free(arg);
    var text = UTF8ToString(out);
    _free(out);
    return text ? JSON.parse(text) : null;
  };
  // A record the game cannot read is kept aside under a key of its own, never overwritten.
  Module.bsKeepPrefsAside = function () {
    if (!db || !Module.bsPrefsRecord) return;
    try {
      db.transaction(STORE, 'readwrite').objectStore(STORE).put(Module.bsPrefsRecord, KEY + '-damaged-' + Date.now());
    } catch (e) {}
  };
  // The text of a game's text field (for scripted checks).
  page.fieldText = function (name) {
    if (!Module.calledRun) return null;
    var arg = allocateUTF8(name);
    var out = Module._bs_web_field_text(arg);
    _free(arg);
    var text = UTF8ToString(out);
    _free(out);
    return text;
  };
  // How many writes are still under way (for tests that reload the page after a save).
  page.pendingWrites = function () { return (writing ? 1 : 0) + (waiting !== null ? 1 : 0); };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    addRunDependency('bs-profile');
    openDb().then(function (opened) {
      db = opened;
      return new Promise(function (resolve) {
        var request = db.transaction(STORE, 'readonly').objectStore(STORE).get(KEY);
        request.onsuccess = function () { resolve(typeof request.result === 'string' ? request.result : ''); };
        request.onerror = function () { resolve(''); };
      });
    }).catch(function (e) {
      console.warn('brightstake: no saved games in this browser: ' + e);
      return '';
    }).then(function (record) {
      Module.bsPrefsRecord = record;
      removeRunDependency('bs-profile');
    });
  });

  // ---- the autoplay's stack, suspended while the browser has its turn ---------------------
  var canSuspend = typeof WebAssembly.Suspending === 'function' && typeof WebAssembly.promising === 'function';
  var wake = null;
  function suspend(ms) {
    return new Promise(function (resolve) {
      var done = false;
      var finish = function () { if (!done) { done = true; wake = null; resolve(0); } };
      wake = finish;
      if (ms < 0) {
        // Until the page draws next (the frame drawn then is shown); a hidden page draws
        // nothing, so a timer stands in.
        requestAnimationFrame(finish);
        setTimeout(finish, 100);
      } else {
        setTimeout(finish, ms);
      }
    });
  }
  if (canSuspend) {
    Module.instantiateWasm = function (imports, receiveInstance) {
      var env = imports.env || imports.a;
      if (env && env.bs_web_suspend) {
        env.bs_web_suspend = new WebAssembly.Suspending(suspend);
        Module.bsPage.suspend = suspend;
      }
      var file = locateFile('brightstake.wasm');
      var instantiate = (typeof WebAssembly.instantiateStreaming === 'function')
        ? WebAssembly.instantiateStreaming(fetch(file, {credentials: 'same-origin'}), imports)
        : fetch(file).then(function (r) { return r.arrayBuffer(); }).then(function (b) { return WebAssembly.instantiate(b, imports); });
      instantiate.then(function (result) {
        receiveInstance(result.instance, result.module);
      }).catch(function (e) {
        Module.bsPage.error('the game could not be loaded: ' + e);
      });
      return {};
    };
  }

  Module.postRun = Module.postRun || [];
  Module.postRun.push(function () {
    if (!(parseInt(params.get('autoplay') || '0', 10) > 0) || page.error) return;
    var run = canSuspend ? WebAssembly.promising(Module.asm.bs_web_autoplay) : Module.asm.bs_web_autoplay;
    Promise.resolve().then(function () { return run(); }).catch(function (e) {
      Module.bsPage.error('the autoplay stopped: ' + e);
    });
  });

  // ---- the keyboard ---------------------------------------------------------------------
  // A phone shows its keyboard for a focused text field of the page: this one stands in for
  // the game's field being edited. Its text is handed over as typed and the field kept empty.
  var typed = '';
  var keyboard = null;
  function keyboardField() {
    if (keyboard) return keyboard;
    keyboard = document.createElement('input');
    keyboard.id = 'keyboard';
    keyboard.type = 'text';
    keyboard.setAttribute('autocomplete', 'off');
    keyboard.setAttribute('autocapitalize', 'off');
    keyboard.setAttribute('spellcheck', 'false');
    keyboard.addEventListener('input', function (e) {
      if (e.inputType === 'deleteContentBackward') typed += '\b';
      else if (e.data) typed += e.data;
      else if (keyboard.value) typed += keyboard.value;
      keyboard.value = '';
    });
    keyboard.addEventListener('keydown', function (e) {
      if (e.key === 'Enter') { typed += '\r'; e.preventDefault(); }
      else if (e.key === 'Backspace' && !keyboard.value) { typed += '\b'; e.preventDefault(); }
    });
    document.body.appendChild(keyboard);
    return keyboard;
  }
  Module.bsKeyboard = {
    show: function (show) {
      var field = keyboardField();
      if (show) field.focus({preventScroll: true}); else field.blur();
    },
    take: function () { var text = typed; typed = ''; return text; },
    keep: function (rest) { typed = rest + typed; },
  };

  // ---- the social login's window ----------------------------------------------------------
  // The login page opens in a popup; its redirect comes to login.html, which hands the answer
  // back by message (from this page's own origin only). Closing the window is a cancel.
  var login = {win: null, timer: null, deadline: 0};
  function loginAnswer(query) {
    if (!login.win && !login.timer) return;
    clearInterval(login.timer);
    login.timer = null;
    var arg = allocateUTF8(query);
    Module._bs_web_login_answer(arg);
    _free(arg);
  }
  window.addEventListener('message', function (event) {
    if (event.origin !== location.origin || !event.data || typeof event.data.brightstakeLogin !== 'string') return;
    loginAnswer(event.data.brightstakeLogin);
  });
  Module.bsLogin = {
    open: function (url, seconds) {
      this.close();
      var win = window.open(url, 'brightstake-login', 'popup,width=480,height=640');
      if (!win) return 0;
      login.win = win;
      login.deadline = performance.now() + seconds * 1000;
      login.timer = setInterval(function () {
        if (login.win && login.win.closed) loginAnswer('error=closed');
        else if (performance.now() > login.deadline) loginAnswer('error=timeout');
      }, 500);
      return 1;
    },
    close: function () {
      if (login.timer) { clearInterval(login.timer); login.timer = null; }
      if (login.win && !login.win.closed) login.win.close();
      login.win = null;
    },
  };

  // ---- sound ------------------------------------------------------------------------------
  // Each source is one decoded buffer; the context starts with the player's first touch, as
  // browsers ask.
  var Ctx = window.AudioContext || window.webkitAudioContext;
  var audio = {ctx: null, sources: {}, next: 1};
  function context() {
    if (!audio.ctx && Ctx) { try { audio.ctx = new Ctx(); } catch (e) { audio.ctx = null; } }
    return audio.ctx;
  }
  ['pointerdown', 'touchend', 'keydown'].forEach(function (type) {
    window.addEventListener(type, function () {
      var ctx = context();
      if (ctx && ctx.state === 'suspended') ctx.resume();
    }, {capture: true});
  });
  Module.bsAudio = {
    create: function (bytes) {
      var ctx = context();
      if (!ctx) return 0;
      var id = audio.next++;
      var s = {buffer: null, node: null, loop: false, wanted: false, playing: false};
      audio.sources[id] = s;
      var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
      ctx.decodeAudioData(copy).then(function (buffer) {
        s.buffer = buffer;
        if (s.wanted && audio.sources[id] === s) Module.bsAudio.play(id);
      }).catch(function () { s.broken = true; s.wanted = false; });
      return id;
    },
    play: function (id) {
      var s = audio.sources[id];
      if (!s) return;
      if (!s.buffer) { s.wanted = !s.broken; return; }
      this.stop(id);
      var ctx = context();
      var node = ctx.createBufferSource();
      node.buffer = s.buffer;
      node.loop = s.loop;
      node.connect(ctx.destination);
      node.onended = function () { if (s.node === node) { s.playing = false; s.node = null; } };
      s.node = node;
      s.playing = true;
      node.start();
    },
    stop: function (id) {
      var s = audio.sources[id];
      if (!s) return;
      s.wanted = false;
      if (s.node) { var n = s.node; s.node = null; try { n.stop(); } catch (e) {} }
      s.playing = false;
    },
    setLoop: function (id, loop) {
      var s = audio.sources[id];
      if (!s) return;
      s.loop = loop;
      if (s.node) s.node.loop = loop;
    },
    isPlaying: function (id) { var s = audio.sources[id]; return !!(s && (s.playing || s.wanted)); },
    free: function (id) { this.stop(id); delete audio.sources[id]; },
  };

  // ---- visibility ---------------------------------------------------------------------------
  document.addEventListener('visibilitychange', function () {
    if (typeof Module._bs_web_visibility === 'function' && Module.calledRun)
      Module._bs_web_visibility(document.visibilityState === 'hidden' ? 0 : 1);
    if (audio.ctx) {
      if (document.visibilityState === 'hidden') audio.ctx.suspend(); else audio.ctx.resume();
    }
  });
  window.addEventListener('pagehide', function () {
    if (typeof Module._bs_web_visibility === 'function' && Module.calledRun) Module._bs_web_visibility(0);
  });
})();
