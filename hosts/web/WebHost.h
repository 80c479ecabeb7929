#pragma once
// The browser host: the shared window run (HostRun) on the page's canvas, one pass of its
// frame function per animation frame of the browser (emscripten's main loop). Beside it only
// what a page needs: the progress copied into IndexedDB after each write of the settings
// file, the tab's visibility as the application's background and foreground at once (not at
// the next frame, which a hidden tab never gets), a lost WebGL context as the renderer made
// anew with every texture reloaded, the phone's vibration, and no quit. The page
// (tools/web/site/) loads the files, unlocks the sound and shows the messages.
//
// Returns 0 once the main loop is set up (main() then returns; the loop goes on), 1 when the
// game could not start (the page is told why).
int runWeb();
