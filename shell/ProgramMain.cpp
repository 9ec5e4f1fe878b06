// Entry point: brings up the application and its one window and runs until the window closes.
#include <cstdlib>
#include <iostream>

#include "Application.h"
#include "Startup.h"

namespace {

// Without any display the window system would abort with a message about reinstalling plugins;
// say instead what is missing and how to get a display.
bool DisplayAvailable() {
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int /*argc*/, char** argv) {
    if (!DisplayAvailable()) {
        std::cerr << "Torvelle needs a graphical display, and none is set (DISPLAY is empty).\n"
                     "Start it from a desktop session, or in a virtual display: xvfb-run -a "
                  << argv[0] << "\n";
        return 1;
    }
    // The program takes no arguments: only its own name reaches the window system.
    static int windowArgc = 1;
    static char* windowArgv[] = {argv[0], nullptr};
    TApplication application(windowArgc, windowArgv);
    try {
        StartTorvelle();
        Application->Run();
    } catch (...) {
        Application->HandleException();
    }
    return 0;
}
