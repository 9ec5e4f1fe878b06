// Entry point: answers --help and --version, then brings up the application and its one window,
// opens the file it was given once the window is shown and runs until the window closes.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/widgets/Application.h"
#include "shell/Startup.h"
#include "shell/StartupArguments.h"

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

int main(int argc, char** argv) {
    StartupRequest request;
    try {
        request = ParseStartupArguments(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const EStartupArguments& e) {
        std::cerr << "torvelle: " << e.Message()
                  << "\nTry 'torvelle --help' for more information.\n";
        return 2;
    }
    if (request.What == StartupRequest::Kind::PrintHelp) {
        std::cout << StartupHelpText();
        return 0;
    }
    if (request.What == StartupRequest::Kind::PrintVersion) {
        std::cout << StartupVersionText();
        return 0;
    }
    if (!DisplayAvailable()) {
        std::cerr << "Torvelle needs a graphical display, and none is set (DISPLAY is empty).\n"
                     "Start it from a desktop session, or in a virtual display: xvfb-run -a "
                  << argv[0] << "\n";
        return 1;
    }
    // The window system's own options (-display, -style...) are not ours to offer: only the
    // program's name reaches it.
    static int windowArgc = 1;
    static char* windowArgv[] = {argv[0], nullptr};
    TApplication application(windowArgc, windowArgv);
    try {
        StartTorvelle();
        OpenAtStartup(request.Files);
        Application->Run();
    } catch (...) {
        Application->HandleException();
    }
    return 0;
}
