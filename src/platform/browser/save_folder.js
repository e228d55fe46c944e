// The saved game's folder on IndexedDB (save_folder.h), part of quayside.js (emcc --pre-js): emscripten's
// IDBFS mounted at /save and loaded before main starts, then copied back after each save
// (Module.qsSaveFolder.sync, called by save_folder.cpp), each copy answered once with "" or why not.
//
// The database is opened here rather than by IDBFS, so that a browser that refuses it says why, and
// each copy's transaction is watched here too: emscripten 3.1.6's IDBFS loses the errors of its
// requests (and so would report a refused write, over the storage quota, as kept) and never answers a
// transaction the browser aborts.
(function () {
  "use strict";
  // save_folder.h's kSaveFolder, or the page's own (its --data-dir: ?data=NAME).
  var folder = "/save";
  var args = Module.arguments || [];
  var given = args.lastIndexOf("--data-dir");
  if (given >= 0 && /^\/save-[A-Za-z0-9_-]+$/.test(args[given + 1] || "")) {
    folder = args[given + 1];
  }
  var waitLimitMs = 20000;
  var state = {
    loaded: false,
    loadError: "",
    running: 0,        // copies started and not answered
    started: 0,        // copies started since the page opened
    finished: 0,       // copies answered
    waiters: [],       // settled(): {copy: the copy each waits for, next: may wait for the one after, resolve}
    current: null,     // ends the running copy: its first error or its end wins
  };

  function describe(error) {
    if (!error) {
      return "no reason given";
    }
    if (error.name && error.message) {
      return error.name + ": " + error.message;
    }
    if (error.errno !== undefined) {
      return "file system error " + error.errno;
    }
    return String(error.message || error);
  }

  // IndexedDB's errors surface on the transaction (a refused put, the quota at commit): they end the
  // copy under way.
  function watch(db) {
    var begin = db.transaction.bind(db);
    db.transaction = function (stores, mode) {
      var transaction = begin(stores, mode);
      if (mode === "readwrite") {
        var fail = function (event) {
          var error = transaction.error || (event && event.target && event.target.error);
          if (state.current) {
            state.current(error || new Error("the browser abandoned the write"));
          }
        };
        transaction.addEventListener("error", fail);
        transaction.addEventListener("abort", fail);
      }
      return transaction;
    };
    return db;
  }

  function open(done) {
    if (typeof indexedDB === "undefined" || !indexedDB) {
      done(new Error("this browser gives the page no IndexedDB"));
      return;
    }
    var request;
    try {
      request = indexedDB.open(folder, IDBFS.DB_VERSION);
    } catch (e) {
      done(e);
      return;
    }
    // The same layout as IDBFS makes: one store of files, indexed by their times.
    request.onupgradeneeded = function (event) {
      var db = event.target.result;
      var files = db.objectStoreNames.contains(IDBFS.DB_STORE_NAME)
                      ? event.target.transaction.objectStore(IDBFS.DB_STORE_NAME)
                      : db.createObjectStore(IDBFS.DB_STORE_NAME);
      if (!files.indexNames.contains("timestamp")) {
        files.createIndex("timestamp", "timestamp", {unique: false});
      }
    };
    request.onsuccess = function () { done(null, request.result); };
    request.onerror = function (event) {
      event.preventDefault();
      done(request.error || new Error("the browser refused to open its storage"));
    };
    request.onblocked = function () { done(new Error("another page of the game holds its storage open")); };
  }

  // Called as each copy is answered, after the next one (asked for while it ran) has started. A waiter
  // whose copy has ended waits for that next one too, once: what was asked for while its copy ran is in
  // it. So a waiter waits for at most two copies, however often the game saves meanwhile.
  function settle() {
    state.waiters = state.waiters.filter(function (waiter) {
      if (state.finished < waiter.copy) {
        return true;
      }
      if (state.running > 0 && waiter.next) {
        waiter.copy = state.started;
        waiter.next = false;
        return true;
      }
      waiter.resolve();
      return false;
    });
  }

  function answer(why) {
    Module.ccall("qs_save_folder_synced", null, ["string"], [why]);
  }

  // One copy between the page's memory and IndexedDB (populate: from IndexedDB), ended once by the first
  // of its own answer, an error of its transaction, or the time limit.
  function copy(populate, finish) {
    var timer = 0;
    var end = function (error) {
      if (state.current !== end) {
        return;  // answered already
      }
      state.current = null;
      clearTimeout(timer);
      finish(error);
    };
    state.current = end;
    timer = setTimeout(function () {
      end(new Error("its storage did not answer within " + waitLimitMs / 1000 + " s"));
    }, waitLimitMs);
    try {
      FS.syncfs(populate, function (error) { end(error); });
    } catch (e) {
      end(e);
    }
  }

  state.sync = function () {
    state.running++;
    state.started++;
    var done = function (why) {
      state.running--;
      state.finished++;
      answer(why);
      settle();
    };
    if (!state.loaded) {
      var why = "the browser's storage could not be opened when the game started (" + state.loadError +
                "), so nothing is kept after this page closes";
      setTimeout(function () { done(why); }, 0);
      return;
    }
    copy(false, function (error) {
      done(error ? "the browser did not keep the saved game (" + describe(error) + ")" : "");
    });
  };

  // Resolves once every save asked for before the call is kept or refused (the page's driver answers
  // after it: what it acknowledged is kept): at once when no copy runs, else when the running copy and
  // the one asked for while it ran have ended. Saves asked for later are not waited for.
  state.settled = function () {
    return new Promise(function (resolve) {
      if (state.running === 0) {
        resolve();
      } else {
        state.waiters.push({copy: state.started, next: true, resolve: resolve});
      }
    });
  };

  Module.qsSaveFolder = state;
  Module.preRun = [].concat(Module.preRun || []);
  Module.preRun.push(function () {
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
    addRunDependency("qs-save-folder");
    var loaded = function (error) {
      if (error) {
        state.loadError = describe(error);
        console.warn("Saved game: the browser's storage cannot be used (" + state.loadError +
                     "); the game starts on a new one and cannot keep it");
      } else {
        state.loaded = true;
      }
      removeRunDependency("qs-save-folder");
    };
    open(function (error, db) {
      if (error) {
        loaded(error);
        return;
      }
      IDBFS.dbs[folder] = watch(db);
      copy(true, loaded);
    });
    // An installed game asks for storage the browser does not clear on its own.
    if (navigator.storage && navigator.storage.persist && window.matchMedia &&
        window.matchMedia("(display-mode: standalone)").matches) {
      navigator.storage.persist().catch(function () {});
    }
  });
})();
