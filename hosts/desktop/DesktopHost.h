#pragma once
// The desktop host: a resizable 480 x 800 window (letterboxed), mouse and touch as the
// finger, Escape/Backspace as the back key. Options: --resources DIR, --settings FILE,
// --sound on|off, --seed N, --record FILE. Returns the process exit status.
int runDesktop(int argc, char** argv);
