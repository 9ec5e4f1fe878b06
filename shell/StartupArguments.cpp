/*
 * Turns the command line into a StartupRequest in one left-to-right pass, and composes the help
 * and version texts. The pass opens no file and prints nothing: names are only collected, and an
 * unknown option leaves as an exception.
 */
#include "shell/StartupArguments.h"

#include "formats/FormatTable.h"

namespace {

// "BMP, PNG and JPEG", from the format table, so a new format is named as soon as it opens.
std::string FormatTitles() {
    const auto formats = formats::Formats();
    std::string titles;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        if (i > 0) {
            // With three titles, i = 1 gets ", " (2 < 3) and i = 2 gets " and "; a single title
            // gets neither.
            titles += i + 1 < formats.size() ? ", " : " and ";
        }
        titles += formats[i]->Title();
    }
    return titles;
}

}  // namespace

StartupRequest ParseStartupArguments(const std::vector<std::string>& arguments) {
    StartupRequest request;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        // An empty argument is too short to be an option, so it is kept as a name too.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            request.Files.push_back(argument);
        } else if (argument == "--") {
            // Only the first "--" is dropped; a second one is a file name.
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            // Returning here drops the names gathered so far and leaves later arguments unread:
            // "--help --bad" asks for help, "--bad --help" throws.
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
           "is shown, exactly as Load image would: a square picture, an icon or a metafile,\n"
           "told by its extension. Picture formats: " +
           FormatTitles() +
           ".\n"
           "A picture dropped onto the window opens the same way. The window opens one\n"
           "picture at a time: given more than one FILE it says so and opens none.\n"
           "\n"
           "Options:\n"
           "  -h, --help   display this help and exit\n"
           "  --version    output version information and exit\n"
           "  --           end of options: a FILE whose name begins with '-' follows it\n";
}

std::string StartupVersionText() {
    // TORVELLE_VERSION must expand to a string literal, because adjacent literals are what joins
    // the line.
    return "torvelle " TORVELLE_VERSION "\n";
}
