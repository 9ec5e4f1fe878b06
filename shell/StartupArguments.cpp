#include "shell/StartupArguments.h"

StartupRequest ParseStartupArguments(const std::vector<std::string>& arguments) {
    StartupRequest request;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            request.Files.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            return StartupRequest{StartupRequest::Kind::PrintHelp, {}};
        } else if (argument == "--version") {
            return StartupRequest{StartupRequest::Kind::PrintVersion, {}};
        } else {
            throw EStartupArguments("unknown option '" + argument + "'");
        }
    }
    return request;
}

std::string StartupHelpText() {
    return "Usage: torvelle [FILE]\n"
           "Scramble a square picture with the discrete cat map and watch it come back.\n"
           "\n"
           "Opens the Torvelle window. With FILE, the window opens that picture as soon as it\n"
           "is shown, exactly as Load image would: a square BMP, icon or metafile. A picture\n"
           "dropped onto the window opens the same way. The window opens one picture at a\n"
           "time: given more than one FILE it says so and opens none.\n"
           "\n"
           "Options:\n"
           "  -h, --help   display this help and exit\n"
           "  --version    output version information and exit\n"
           "  --           end of options: a FILE whose name begins with '-' follows it\n";
}

std::string StartupVersionText() {
    return "torvelle " TORVELLE_VERSION "\n";
}
