#pragma once

#include <string>
#include <vector>

#include "support/Exceptions.h"

// What the program is asked for on its command line.
struct StartupRequest {
    enum class Kind { OpenWindow, PrintHelp, PrintVersion };
    Kind What = Kind::OpenWindow;
    // The file names given, in order, for the window to open once it is shown. The window, not
    // the command line, tells the user when there are too many: a file manager shows no terminal.
    std::vector<std::string> Files;
};

// An option the program does not know. Options are typed at a terminal, so it is said there.
class EStartupArguments : public Exception {
  public:
    using Exception::Exception;
};

// Reads the arguments that follow the program's name. "--help" ("-h") and "--version" are answered
// wherever they stand; "--" ends the options, so a file whose name begins with "-" can follow it.
// Throws EStartupArguments for any other argument that begins with "-" (a lone "-" is a name).
StartupRequest ParseStartupArguments(const std::vector<std::string>& arguments);

// What "--help" and "--version" print.
std::string StartupHelpText();
std::string StartupVersionText();
