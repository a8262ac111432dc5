// Runs before anything else in knucklebout.js (linked with --extern-pre-js). Under Node, the
// data and WebAssembly files are read from beside this script, whatever the working folder; the
// page's script finds them from its own address and needs none of this.
if (typeof process === 'object' && typeof process.versions === 'object' &&
    typeof process.versions.node === 'string') {
  var Module = typeof Module !== 'undefined' ? Module : {};
  (function () {
    var path = require('path');
    var folder = __dirname;
    if (!Module.locateFile) Module.locateFile = function (name) { return path.join(folder, name); };
    // Read directly: Node's own fetch cannot read a plain path.
    if (!Module.wasmBinary) {
      var wasm = path.basename(__filename, '.js') + '.wasm';
      Module.wasmBinary = require('fs').readFileSync(path.join(folder, wasm));
    }
  })();
}
