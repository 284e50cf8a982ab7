// The page's side of the game, packed in front of the compiled code (so it sees the file
// system): the persistent data folder in IndexedDB, page visibility, the browser's back button,
// the screen's safe area, and the notices the loading screen and the tests wait for.
(function () {
  'use strict';

  // The data folder lives in memory and is copied to IndexedDB after every save. One copy
  // runs at a time; a save made meanwhile is copied when it ends. A failed copy leaves
  // IndexedDB as it was (the previous record) and is logged, and the next save tries again.
  var storage = { loaded: false, usable: false, saves: 0, failures: 0, busy: false, again: false };
  storage.load = function (root) {
    claimDataFolder(function (mine) {
      if (mine) {
        mountDataFolder(root);
      } else {
        Module.tovrelFailed('it is already open in another tab or window of this browser; ' +
                            'close that one, then reload this page', 'secondTab');
      }
    });
  };

  // Two tabs would each keep their own copy of the record and the last to save would undo the
  // other's progress, so only one tab plays at a time, as only one copy plays on a desktop.
  // Web locks are held until the tab closes; where the page is not a secure context (a phone
  // opening the plain http address on the local network) they are missing, and the tabs ask
  // each other over a broadcast channel instead.
  var kClaim = 'tovrel-tales-data';
  function claimDataFolder(then) {
    function owned() {
      answerOtherTabs();
      then(true);
    }
    if (navigator.locks && navigator.locks.request) {
      navigator.locks.request(kClaim, { ifAvailable: true }, function (lock) {
        if (!lock) {
          then(false);
          return undefined;
        }
        owned();
        return new Promise(function () {});  // held while the page lives
      });
      return;
    }
    if (typeof BroadcastChannel === 'undefined') {
      then(true);
      return;
    }
    var ask = new BroadcastChannel(kClaim);
    var taken = false;
    ask.onmessage = function (e) {
      if (e.data === 'here') taken = true;
    };
    ask.postMessage('who');
    setTimeout(function () {
      ask.close();
      if (taken) then(false);
      else owned();
    }, 300);
  }
  // The tab that plays answers the others, whichever way it took the folder.
  function answerOtherTabs() {
    if (typeof BroadcastChannel === 'undefined') return;
    var channel = new BroadcastChannel(kClaim);
    channel.onmessage = function (e) {
      if (e.data === 'who') channel.postMessage('here');
    };
    storage.claim = channel;
  }

  function mountDataFolder(root) {
    try {
      FS.mkdir(root);
      FS.mount(IDBFS, {}, root);
    } catch (e) {
      console.error('tovrel: no persistent storage, progress will not be kept:', e);
      storage.loaded = true;
      Module._tovrel_web_storage_loaded(0);
      return;
    }
    FS.syncfs(true, function (err) {
      if (err) console.error('tovrel: cannot read the saved game from IndexedDB:', err);
      storage.loaded = true;
      storage.usable = !err;
      try {
        storage.hadSave = !err && FS.readdir(root).length > 2;  // more than . and ..
      } catch (e) {
        storage.hadSave = false;
      }
      Module._tovrel_web_storage_loaded(err ? 0 : 1);
    });
  }
  storage.save = function (language) {
    if (language !== undefined) storage.language = language;
    if (storage.busy) {
      storage.again = true;
      return;
    }
    storage.busy = true;
    FS.syncfs(false, function (err) {
      storage.busy = false;
      if (err) {
        storage.failures++;
        console.error('tovrel: the save was not stored in IndexedDB:', err);
        Module.ccall('tovrel_web_storage_saved', null, ['number', 'string'],
                     [0, String((err && err.message) || err)]);
      } else {
        storage.saves++;
        Module.ccall('tovrel_web_storage_saved', null, ['number', 'string'], [1, '']);
        keepStorage();
        storage.hadSave = true;
        followSavedLanguage(storage.language);
      }
      if (storage.again) {
        storage.again = false;
        storage.save();
      }
    });
  };
  Module.tovrelStorage = storage;

  // Once there is progress to lose, the browser is asked not to evict it when space runs low.
  // Asked once; a refusal only means the browser may decide alone, as without asking.
  function keepStorage() {
    if (storage.persistAsked || !navigator.storage || !navigator.storage.persist) return;
    storage.persistAsked = true;
    navigator.storage.persist().then(function (kept) {
      storage.persisted = kept;
      if (!kept) console.warn('tovrel: the browser may evict the saved game when space runs low');
    }, function (err) {
      console.warn('tovrel: cannot ask to keep the saved game:', err);
    });
  }

  // The first download holds the voices of one language; the other language's pack and the
  // music pieces come when first needed (the service worker keeps them for offline starts once
  // it runs). A file arriving is told to the game, which plays music asked for meanwhile.
  var fetching = {};
  function fetchOnce(key, file, then) {
    if (fetching[key]) return fetching[key];
    fetching[key] = Module.tovrelDownload(file).then(then).catch(function (err) {
      delete fetching[key];  // the next need tries again
      console.error('tovrel: cannot fetch ' + file.url + ': ' + err.message);
    });
    return fetching[key];
  }
  function arrived(path) {
    Module.ccall('tovrel_web_file_arrived', null, ['string'], [path]);
  }
  function loadPack(table) {
    var pack = Module.tovrelBuild.packs[table];
    if (!pack || Module.tovrelPacksLoaded[table]) return;
    fetchOnce('pack ' + table, pack, function (bytes) {
      Module.tovrelUnpack(pack, bytes);
      Module.tovrelPacksLoaded[table] = true;
      pack.files.forEach(function (f) { arrived(f.path); });
    });
  }
  // A phone lets a page sound only after the player's first tap, so music asked for before it
  // waits for that tap: fetched and decoded earlier it would only hold up the first screens.
  // Voices are fetched at once (a line may be needed as soon as the sound can play).
  var heard = !!(navigator.userActivation && navigator.userActivation.hasBeenActive);
  var waitingToBeHeard = [];
  function whenHeard(path, fetchIt) {
    if (heard || !/\/music_[^/]*$/.test(path)) fetchIt();
    else waitingToBeHeard.push(fetchIt);
  }
  function nowHeard() {
    if (heard) return;
    heard = true;
    waitingToBeHeard.splice(0).forEach(function (fetchIt) { fetchIt(); });
  }
  Module.tovrelMusicWaiting = function () { return waitingToBeHeard.length; };
  // True when the file is on its way: one the page fetches when first needed and has not put in
  // place yet. A file that is there and still cannot be played is the game's fault to report.
  Module.tovrelNeedFile = function (path) {
    var build = Module.tovrelBuild;
    if (FS.analyzePath(path).exists) return false;
    var file = build.files[path];
    if (file) {
      whenHeard(path, function () {
        fetchOnce(path, file, function (bytes) {
          FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
          FS.writeFile(path, new Uint8Array(bytes));
          arrived(path);
        });
      });
      return true;
    }
    var coming = false;
    for (var table in build.packs) {
      if (build.packs[table].files.some(function (f) { return f.path === path; })) {
        loadPack(table);
        coming = true;
      }
    }
    return coming;
  };
  // The saved language decides the voices needed now and the page's language next time. The
  // game tells its language when it starts and with each save.
  function followSavedLanguage(index) {
    var language = Module.tovrelBuild.languages[index];
    if (!language) return;
    loadPack(language.table);
    if (Module.onSaved) Module.onSaved(language.code);
  }
  Module.tovrelLanguageIs = function (index) {
    storage.language = index;
    if (storage.hadSave) followSavedLanguage(index);
  };

  // `?renderer=software` in the address: draw without WebGL.
  Module.tovrelSoftwareRenderer = function () {
    return new URLSearchParams(window.location.search).get('renderer') === 'software';
  };

  function audioContext() {
    return Module.SDL2 && Module.SDL2.audioContext;
  }

  // A phone lets sound start only inside an activation event (a finger lifted, a click, a
  // key), never in touchstart, and suspends it again when the page was away: every such event
  // resumes a suspended context. The events it was resumed in are kept for the tests.
  var kActivations = ['pointerup', 'touchend', 'click', 'keydown'];
  Module.tovrelAudioResumes = [];
  function onActivation(e) {
    askFullScreen(e);
    nowHeard();
    var ctx = audioContext();
    if (!ctx || ctx.state !== 'suspended' || document.visibilityState === 'hidden') return;
    Module.tovrelAudioResumes.push(e.type);
    ctx.resume();
  }
  kActivations.forEach(function (type) {
    window.addEventListener(type, onActivation, { capture: true, passive: true });
  });
  Module.tovrelWatchAudio = function () {};  // the context is read at each event instead

  // In a browser tab on a touch device the first tap asks for the whole screen, where the
  // browser allows it; installed, the manifest gives it. Asked once: a player who leaves full
  // screen keeps playing in the tab.
  var fullScreenAsked = false;
  function askFullScreen(e) {
    if (fullScreenAsked || e.type !== 'pointerup' || e.pointerType !== 'touch') return;
    fullScreenAsked = true;
    var installed = window.matchMedia && (window.matchMedia('(display-mode: fullscreen)').matches ||
                                          window.matchMedia('(display-mode: standalone)').matches);
    var root = document.documentElement;
    if (installed || document.fullscreenElement || !root.requestFullscreen) return;
    try {
      var asked = root.requestFullscreen({ navigationUI: 'hide' });
      if (asked && asked.catch) {
        asked.catch(function (err) { console.warn('tovrel: no full screen:', err && err.message); });
      }
    } catch (err) {
      console.warn('tovrel: no full screen:', err && err.message);
    }
  }

  // A hidden page stops the game's clock and its sound; both come back with the page.
  function onVisibility() {
    var hidden = document.visibilityState === 'hidden';
    Module._tovrel_web_hidden(hidden ? 1 : 0);
    var ctx = audioContext();
    if (ctx) {
      if (hidden && ctx.state === 'running') ctx.suspend();
      else if (!hidden && ctx.state === 'suspended') ctx.resume();
    }
  }

  // The browser's back button is the game's Back: one history entry is kept in front of the
  // page, and each back press puts it there again.
  function onBack() {
    history.pushState({ tovrel: true }, '');
    Module._tovrel_web_back();
  }

  // With viewport-fit=cover the canvas reaches under a phone's notch, rounded corners and home
  // indicator; the browser tells how far the safe area keeps from each edge only through CSS,
  // so a hidden probe takes those distances as its padding and the game gets them in canvas
  // pixels. Read at the start and after every resize or turn (the canvas takes its new size a
  // frame later, so once more then).
  var safeProbe = null;
  function readSafeArea() {
    if (!safeProbe) {
      safeProbe = document.createElement('div');
      safeProbe.id = 'safe-area-probe';
      safeProbe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;' +
        'visibility:hidden;pointer-events:none;' +
        'padding:env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) ' +
        'env(safe-area-inset-bottom,0px) env(safe-area-inset-left,0px);';
      document.body.appendChild(safeProbe);
    }
    var style = getComputedStyle(safeProbe);
    var canvas = Module.canvas;
    var cssWidth = canvas ? canvas.getBoundingClientRect().width : 0;
    var ratio = cssWidth > 0 ? canvas.width / cssWidth : (window.devicePixelRatio || 1);
    var px = function (v) { return (parseFloat(v) || 0) * ratio; };
    var insets = { left: px(style.paddingLeft), top: px(style.paddingTop),
                   right: px(style.paddingRight), bottom: px(style.paddingBottom) };
    Module.tovrelSafeInsets = insets;
    Module._tovrel_web_safe_insets(insets.left, insets.top, insets.right, insets.bottom);
  }
  function onShapeChange() {
    readSafeArea();
    requestAnimationFrame(readSafeArea);
  }
  Module.tovrelReadSafeArea = readSafeArea;

  // A still screen's loop waits on a timer; anything the player does brings it back at once.
  // Heard as the event bubbles up to the window, after SDL's own listeners have queued it.
  function onInput() {
    Module._tovrel_web_wake();
  }

  Module.tovrelStarted = function () {
    Module.tovrelStartedAt = performance.now();
    readSafeArea();
    ['pointerdown', 'pointerup', 'pointermove', 'touchstart', 'touchmove', 'touchend', 'keydown',
      'keyup', 'wheel', 'resize'].forEach(function (type) {
      window.addEventListener(type, onInput, { passive: true });
    });
    window.addEventListener('resize', onShapeChange);
    window.addEventListener('orientationchange', onShapeChange);
    document.addEventListener('visibilitychange', onVisibility);
    if (!(history.state && history.state.tovrel)) history.pushState({ tovrel: true }, '');
    window.addEventListener('popstate', onBack);
    if (document.visibilityState === 'hidden') onVisibility();
    if (Module.onGameStarted) Module.onGameStarted();
  };
  Module.tovrelFirstFrame = function () {
    Module.tovrelFirstFrameAt = performance.now();
    if (Module.onFirstFrame) Module.onFirstFrame();
  };
  Module.tovrelFailed = function (message, kind) {
    Module.tovrelError = message;
    if (Module.onGameFailed) Module.onGameFailed(message, kind);
  };
  // A file the game needed later on was missing or broken: the game draws the message on its
  // own screen, so the page only keeps it (for the console and for tests).
  Module.tovrelStopped = function (message) {
    Module.tovrelError = message;
    console.error('tovrel-tales: cannot go on: ' + message);
  };
})();
