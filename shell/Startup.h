#pragma once

#include <string>
#include <vector>

// Brings the program up on the application object that exists now: initialised, titled
// "Torvelle", with the main form created as its main window and kept in Form1. The program, its
// tests and its benchmarks all start this way.
void StartTorvelle();

// Has the main form open the files named on the command line once the message loop runs, that is
// once the window is shown, so that what the load says appears over it. Nothing for no names.
void OpenAtStartup(const std::vector<std::string>& fileNames);
