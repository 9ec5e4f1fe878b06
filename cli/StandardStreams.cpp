/*
 * Treats the exact name "-" as a standard stream, words messages to match and refuses terminals
 * for picture data; "./-" therefore still names a file.
 */
#include "cli/StandardStreams.h"

#include "support/Exceptions.h"

namespace cli {

bool IsStandardStream(const std::string& name) {
    return name == "-";
}

std::string InputTitle(const std::string& input) {
    return IsStandardStream(input) ? "standard input" : input;
}

std::string OutputTitle(const std::string& output) {
    return IsStandardStream(output) ? "standard output" : output;
}

void RefuseTerminals(bool readsStandardInput, bool writesStandardOutput,
                     const Terminals& terminals) {
    // Output is checked first, so when both streams are used and both are terminals, the message
    // is about standard output.
    if (writesStandardOutput && terminals.Out) {
        throw Exception(
            "Refusing to write a picture to a terminal; redirect standard output to a file or a "
            "pipe.");
    }
    if (readsStandardInput && terminals.In) {
        throw Exception(
            "Refusing to read a picture from a terminal; redirect standard input from a file or a "
            "pipe.");
    }
}

}  // namespace cli
