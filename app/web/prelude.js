// Runs inside knucklebout.js before the program starts (linked with --pre-js). The page defines
// `Module` (its canvas, and what to show on a failure) before loading the script; this adds
// what the game itself needs of the browser or of Node.
(function () {
  var inNode = typeof process === 'object' && typeof process.versions === 'object' &&
               typeof process.versions.node === 'string';
  var inPage = typeof window === 'object' && typeof document === 'object';

  if (inNode) {
    // The command line is the program's (node knucklebout.js --headless ...). The Node form on
    // the machine's files (knucklebout-node.js) also takes the game's settings from the
    // environment, and reads the assets from the checkout unless told otherwise; the packed
    // form keeps its own files.
    if (!Module.kbCheckoutAssets) return;
    Module.preRun = [].concat(Module.preRun || [], function () {
      Object.keys(process.env).forEach(function (name) {
        if (name.indexOf('KNUCKLEBOUT_') === 0) ENV[name] = process.env[name];
      });
      if (!ENV.KNUCKLEBOUT_ASSETS_DIR) ENV.KNUCKLEBOUT_ASSETS_DIR = Module.kbCheckoutAssets;
    });
    return;
  }
  if (!inPage) return;

  // The game's data folder (preferences, log, replays) lives in the browser's storage, loaded
  // before main starts; every atomic write stores it again (see DurableWritesBrowser.cpp).
  Module.preRun = [].concat(Module.preRun || [], function () {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    ENV.KNUCKLEBOUT_DATA_DIR = '/data';
    // The page's canvas is the display (there is no DISPLAY to look for).
    ENV.SDL_VIDEODRIVER = 'emscripten';
    addRunDependency('knucklebout-storage');
    FS.syncfs(true, function (error) {
      if (error) err('the stored preferences cannot be read: ' + error);
      removeRunDependency('knucklebout-storage');
    });
  });

  // Starts or stops a recording, as F9 does (for a button on touch screens); the file is offered
  // through Module.kbDownload when it is saved.
  Module.kbToggleRecording = function () {
    if (Module._kb_toggle_recording) Module._kb_toggle_recording();
  };

  // A file the game offers the player (a saved replay): downloaded by the browser. The page may
  // set its own Module.kbDownload(name, bytes) before loading the script.
  if (!Module.kbDownload) {
    Module.kbDownload = function (name, bytes) {
      var url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      var link = document.createElement('a');
      link.href = url;
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
    };
  }
})();
