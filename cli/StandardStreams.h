#pragma once

#include <string>

// "-" for standard input or output in place of a file name.
namespace cli {

// Which of the standard streams are terminals (isatty).
struct Terminals {
    bool In = false;
    bool Out = false;
    bool Err = false;
};

// True for "-": standard input as an input, standard output as an output.
bool IsStandardStream(const std::string& name);

// How messages name an input: "standard input" for "-", else the file's name.
std::string InputTitle(const std::string& input);

// How messages name an output: "standard output" for "-", else the file's name.
std::string OutputTitle(const std::string& output);

// Throws an Exception, before any work, when a picture would be read from a terminal (it would
// wait for one to be typed) or written to one (its bytes would fill the screen).
void RefuseTerminals(bool readsStandardInput, bool writesStandardOutput,
                     const Terminals& terminals);

}  // namespace cli
