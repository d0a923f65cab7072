// Joined to the front of spook.js: the player's progress lives in the browser's IndexedDB, mounted at /prefs.
// It is read in before main runs, and copied back whenever the game saves (engine::platform::KeepWrittenFiles),
// one copy at a time: a save during a copy is carried by one more copy after it.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/prefs');
  FS.mount(IDBFS, {}, '/prefs');
  addRunDependency('saved progress');
  FS.syncfs(true, function (error) {
    if (error) console.error('spook: cannot read the saved progress: ' + error);
    removeRunDependency('saved progress');
  });
});

(function () {
  var copying = false;
  var again = false;
  // Copies completed since the page loaded; a test waits on it before reloading.
  Module['filesKept'] = 0;
  function copy() {
    copying = true;
    FS.syncfs(false, function (error) {
      if (error) console.error('spook: cannot keep the progress: ' + error);
      else Module['filesKept']++;
      copying = false;
      if (again) {
        again = false;
        copy();
      }
    });
  }
  Module['keepWrittenFiles'] = function () {
    if (copying) again = true;
    else copy();
  };
})();
