#pragma once
// The headless host: the scripted driver (see the README). Options: --headless,
// --resources DIR, --settings FILE, --seed N, --script FILE. Returns the process exit status
// (2 when a command was unknown).
int runHeadless(int argc, char** argv);
