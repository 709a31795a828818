// Runs in the page before the game starts: the command line from the page's address, the
// assets' place, and the saved-data folder kept in the browser's IndexedDB.
//
// The address's query gives the options: ?scene=Sandbox&no-enemy is "--scene Sandbox
// --no-enemy". Saved preferences live in /data/tankbattle (IndexedDB through IDBFS): read in
// before main() runs, written back after every save (Module.tbPersist, called by the file code
// once a file is in place).
(function () {
  var args = [];
  if (typeof location !== 'undefined') {
    new URLSearchParams(location.search).forEach(function (value, key) {
      if (!/^[a-z][a-z-]*$/.test(key)) return;
      args.push('--' + key);
      if (value !== '') args.push(value);
    });
  }
  Module.arguments = (Module.arguments || []).concat(args);
})();

Module.preRun = (Module.preRun || []).concat([function () {
  ENV.TANKBATTLE_ASSETS = '/assets';
  ENV.XDG_DATA_HOME = '/data';
  // The navigation meshes baked into the page (a map whose mesh is not there finds none).
  ENV.TANKBATTLE_CACHE = '/navmesh';
  FS.mkdirTree('/data/tankbattle');
  FS.mount(IDBFS, {}, '/data/tankbattle');
  addRunDependency('saved-data');
  FS.syncfs(true, function (err) {
    if (err) console.warn('tankbattle: the saved data could not be read from the browser storage', err);
    removeRunDependency('saved-data');
  });
}]);

// One write-back at a time; a save during one is written by the next.
(function () {
  var busy = false;
  var again = false;
  Module.tbPersisted = 0;
  Module.tbPersist = function () {
    if (busy) {
      again = true;
      return;
    }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) {
        console.warn('tankbattle: the saved data could not be written to the browser storage', err);
      } else {
        Module.tbPersisted++;
      }
      if (again) {
        again = false;
        Module.tbPersist();
      }
    });
  };
})();

// The game's own refusal ("tankbattle: error: ..." for a bad option in the address, a broken
// data file) is shown on the page instead of a loading screen that never ends.
(function () {
  var printErr = Module.printErr || function (text) { console.warn(text); };
  Module.printErr = function (text) {
    printErr(text);
    if (/^tankbattle: error: /.test(text) && typeof document !== 'undefined') {
      document.getElementById('reason').textContent = text.replace(/^tankbattle: error: /, '');
      document.getElementById('loading').classList.remove('shown');
      document.getElementById('failed').classList.add('shown');
    }
  };
})();

// The test hook: Module.tbRequest({...}) answers with an object; lines the game prints while
// answering (probe and call results) come back in "lines".
(function () {
  var capture = null;
  var print = Module.print || function (text) { console.log(text); };
  Module.print = function (text) {
    if (capture !== null && text.charAt(0) === '{') {
      try {
        capture.push(JSON.parse(text));
        return;
      } catch (e) { /* not a result line */ }
    }
    print(text);
  };
  Module.tbRequest = function (request) {
    capture = [];
    try {
      var answer = JSON.parse(Module.ccall('tb_request', 'string', ['string'], [JSON.stringify(request)]));
      answer.lines = capture;
      return answer;
    } finally {
      capture = null;
    }
  };
})();

// Sound: browsers start an audio context only from a gesture that counts as one (a tap's
// end, a click, a key; not a touch's start, which is all the runtime listens for). The page
// keeps the contexts the game makes and resumes them on each such gesture until they run.
(function () {
  var Native = typeof window !== 'undefined' && (window.AudioContext || window.webkitAudioContext);
  if (!Native) return;
  var contexts = [];
  function Tracked(options) {
    var context = new Native(options);
    contexts.push(context);
    return context;
  }
  Tracked.prototype = Native.prototype;
  window.AudioContext = Tracked;
  if (window.webkitAudioContext) window.webkitAudioContext = Tracked;
  Module.tbAudioState = function () {
    return contexts.length ? contexts[0].state : 'none';
  };
  // For the test: headless browsers start sound without a gesture; this puts it back.
  Module.tbSuspendAudio = function () {
    return Promise.all(contexts.map(function (context) { return context.suspend(); }));
  };
  function resume() {
    var waiting = false;
    contexts.forEach(function (context) {
      if (context.state === 'suspended') {
        waiting = true;
        context.resume().catch(function () { /* not a gesture yet */ });
      }
    });
    if (!waiting && contexts.length) {
      ['touchend', 'mouseup', 'keydown'].forEach(function (e) { window.removeEventListener(e, resume, true); });
    }
  }
  ['touchend', 'mouseup', 'keydown'].forEach(function (e) { window.addEventListener(e, resume, true); });
})();

// A touch the browser has already made uncancelable (it does so when a frame keeps the page
// busy for long, as software drawing does) cannot be cancelled: SDL's handlers try all the
// same, and the browser reports each attempt as an error. Such a call is left out; every
// other one goes through.
if (typeof TouchEvent !== 'undefined') {
  (function () {
    var prevent = TouchEvent.prototype.preventDefault;
    TouchEvent.prototype.preventDefault = function () {
      if (this.cancelable) prevent.call(this);
    };
  })();
}
