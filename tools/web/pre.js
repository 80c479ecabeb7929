// Runs inside the game's script, before the program: the progress folder kept in the
// browser's IndexedDB, and the helpers the web host calls (hosts/web/WebHost.cpp).

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  // The settings file lives in /data, which is IndexedDB: read back before main() starts.
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('velkarion-progress');
  FS.syncfs(true, function (err) {
    if (err) console.warn('velkarion: the saved progress could not be read', err);
    removeRunDependency('velkarion-progress');
  });
  velkKeepCanvasHandlers();
});

// The web host makes SDL's renderer anew when a lost WebGL context comes back. Deleting the
// old context would also drop every input handler on the canvas (SDL's touch and mouse, the
// context-loss handlers themselves): they stay.
function velkKeepCanvasHandlers() {
  var deleteContext = GL.deleteContext;
  GL.deleteContext = function (handle) {
    var removeAll = JSEvents.removeAllHandlersOnTarget;
    JSEvents.removeAllHandlersOnTarget = function () {};
    try {
      return deleteContext.call(GL, handle);
    } finally {
      JSEvents.removeAllHandlersOnTarget = removeAll;
    }
  };
}

// Called after each completed write of the settings file: copies /data into IndexedDB. A
// copy asked for while one runs is made once that one has finished.
var velkSyncing = false;
var velkSyncAgain = false;
Module['velkSaveProgress'] = function () {
  if (velkSyncing) {
    velkSyncAgain = true;
    return;
  }
  velkSyncing = true;
  FS.syncfs(false, function (err) {
    velkSyncing = false;
    if (err) console.warn('velkarion: the progress could not be saved', err);
    if (Module['onProgressSaved']) Module['onProgressSaved'](!err);
    if (velkSyncAgain) {
      velkSyncAgain = false;
      Module['velkSaveProgress']();
    }
  });
};
