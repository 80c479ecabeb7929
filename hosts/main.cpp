// The program: the desktop window by default, the scripted headless driver with --headless.
#include <cstring>

#include "hosts/desktop/DesktopHost.h"
#include "hosts/headless/HeadlessHost.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--headless") == 0) return runHeadless(argc, argv);
    return runDesktop(argc, argv);
}
