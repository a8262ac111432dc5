// The page around the game: loads the game's script, says in one line why it could not start,
// goes full screen at the first tap and registers the service worker that keeps the game for
// offline starts. `window.kbPage` tells what happened (for the browser test and for a developer
// looking at the console).
'use strict';

(function () {
  var status = document.getElementById('status');
  var canvas = document.getElementById('canvas');
  var record = document.getElementById('record');
  var page = (window.kbPage = { failure: null, started: false, serviceWorker: 'none' });
  // Long messages (a stack, a URL) are cut here; the line on the page also ends in an ellipsis
  // where the screen is narrower (its title and the console keep the whole text).
  var MAX_MESSAGE = 140;
  // The relay's usual port (`knucklebout --relay` listens there unless told otherwise).
  var RELAY_PORT = 7777;

  function fail(text) {
    if (page.failure) return; // the first cause is the one worth telling
    text = String(text).replace(/\s+/g, ' ').trim();
    if (text.length > MAX_MESSAGE) text = text.slice(0, MAX_MESSAGE - 1) + '…';
    page.failure = text;
    if (window.console) console.error(text);
    status.textContent = text;
    status.title = text;
    status.className = 'failed';
    status.hidden = false;
  }

  function messageOf(what) {
    if (what && what.message) return what.message;
    return String(what === undefined ? 'unknown error' : what);
  }

  function because(what) {
    var message = messageOf(what).replace(/^(Uncaught )?(Error|RuntimeError): /, '');
    if (/\.data\b/.test(message) || /NetworkError/.test(message)) {
      // "Not Found : http://host/knucklebout.data": the status says enough, the address is ours.
      var why = message.replace(/\s*:?\s*https?:\S*/g, '').replace(/NetworkError for.*/, 'no network');
      return "Could not load the game's data (" + (why || 'no answer') + ').';
    }
    return 'The game stopped: ' + message;
  }

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('This browser has no WebAssembly: the game cannot run.');
    return;
  }

  window.addEventListener('error', function (event) {
    fail(because(event.error || event.message));
  });
  window.addEventListener('unhandledrejection', function (event) {
    // The sound closes between the parts of an online match (each has an engine of its own);
    // a resume the browser still had pending for it is refused then, and no harm is done.
    if (/AudioContext closed before a pending resume/.test(messageOf(event.reason))) {
      if (window.console) console.warn(messageOf(event.reason));
      event.preventDefault();
      return;
    }
    fail(because(event.reason));
  });

  // Only what each option's form allows reaches the game's command line: `?seed=7` plays the
  // seeded game; `?host=finger` (or toe, either) opens an online room and `?join=K7QM-2XRP`
  // joins one at once. Online play (the menu's too) goes through the relay `?relay=HOST:PORT`
  // names, by default this page's own host at the relay's usual port.
  var args = [];
  var query = new URLSearchParams(location.search);
  var seed = query.get('seed');
  if (seed !== null && /^[0-9]{1,10}$/.test(seed)) args.push('--seed', seed);
  var host = query.get('host');
  var join = query.get('join');
  if (host !== null && /^(finger|toe|either)$/.test(host)) args.push('--host', host);
  else if (join !== null && /^[A-Za-z0-9 -]{1,32}$/.test(join)) args.push('--join', join);
  {
    var relay = query.get('relay');
    if (relay === null) relay = (location.hostname || '127.0.0.1') + ':' + RELAY_PORT;
    if (!/^([A-Za-z0-9.-]{1,253}|\[[0-9A-Fa-f:.]{2,45}\]):[0-9]{1,5}$/.test(relay)) {
      fail('The relay ' + relay + ' is not HOST:PORT (as in ?relay=192.168.1.20:7777).');
      return;
    }
    args.push('--connect', relay);
  }

  // The game's last line on standard error: the reason, when it ends with a failure status.
  var lastError = '';
  window.Module = {
    canvas: canvas,
    arguments: args,
    printErr: function (text) {
      lastError = String(text);
      if (window.console) console.warn(text);
    },
    onAbort: function (what) {
      fail(because(what));
    },
    onExit: function (code) {
      if (code !== 0) fail('The game stopped: ' + (lastError || 'exit status ' + code));
    },
    setStatus: function (text) {
      if (page.failure || page.started) return;
      // Emscripten's "Downloading data... (done/total)".
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m && Number(m[2]) > 0) {
        status.textContent = 'Loading… ' + Math.floor((100 * Number(m[1])) / Number(m[2])) + ' %';
      }
    },
    // After each of the game's status changes: the recording button shows where the game can
    // record, and what it is doing.
    kbOnStatus: function (state) {
      if (record.hidden !== !state.canRecord) record.hidden = !state.canRecord;
      var on = !!state.recording;
      if (record.classList.contains('on') !== on) {
        record.classList.toggle('on', on);
        record.textContent = on ? 'STOP' : 'REC';
        record.setAttribute('aria-pressed', String(on));
      }
    },
    onRuntimeInitialized: function () {
      page.started = true;
      if (!page.failure) status.hidden = true;
      registerServiceWorker();
    },
  };

  // Full screen wants a tap (a touch's end, a click or a key), so it waits for the first one;
  // once it has worked the page leaves it to the player (leaving full screen is their choice).
  var fullScreenTaken = false;
  function goFullScreen() {
    if (fullScreenTaken || document.fullscreenElement) return;
    var root = document.documentElement;
    if (!root.requestFullscreen || !document.fullscreenEnabled) return;
    root
      .requestFullscreen({ navigationUI: 'hide' })
      .then(function () {
        fullScreenTaken = true;
        if (screen.orientation && screen.orientation.lock) {
          screen.orientation.lock('portrait').catch(function () {});
        }
      })
      .catch(function () {});
  }
  ['touchend', 'mouseup', 'keyup'].forEach(function (name) {
    document.addEventListener(name, goFullScreen, { capture: true, passive: true });
  });
  // Once the page is full screen, Chromium (156, at least headless) stops delivering touchmove
  // to the canvas's own listeners unless the document has a passive one: without this the
  // sticks would freeze at the first tap's full screen. It does nothing itself.
  document.addEventListener('touchmove', function () {}, { passive: true });
  // The button's taps are its own: not a tap on the field under it, and no full screen's
  // worth of delay (a click, which touch screens also send).
  record.addEventListener('click', function (event) {
    event.stopPropagation();
    if (window.Module && Module.kbToggleRecording) Module.kbToggleRecording();
  });
  ['touchstart', 'touchend', 'mousedown', 'mouseup'].forEach(function (name) {
    record.addEventListener(name, function (event) {
      event.stopPropagation();
    }, { passive: true });
  });
  // A long press must not open the browser's menu over the game.
  canvas.addEventListener('contextmenu', function (event) {
    event.preventDefault();
  });

  // Service workers exist only in a secure context (https, or http on this device's own
  // address): over plain http from another machine the game still plays, it just needs the
  // network each time.
  function registerServiceWorker() {
    if (!('serviceWorker' in navigator)) {
      page.serviceWorker = 'unavailable';
      return;
    }
    page.serviceWorker = 'registering';
    navigator.serviceWorker.register('sw.js').then(
      function () {
        return navigator.serviceWorker.ready.then(function () {
          page.serviceWorker = 'ready';
        });
      },
      function (error) {
        page.serviceWorker = 'failed: ' + messageOf(error);
      }
    );
  }

  var script = document.createElement('script');
  script.src = 'knucklebout.js';
  script.async = true;
  script.onerror = function () {
    fail("Could not load the game's script.");
  };
  document.body.appendChild(script);
})();
