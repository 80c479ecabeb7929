// The program of the browser build.
#include "hosts/web/WebHost.h"

int main() {
    return runWeb();
}
