#pragma once

// Brings the program up on the application object that exists now: initialised, titled
// "Torvelle", with the main form created as its main window and kept in Form1. The program, its
// tests and its benchmarks all start this way.
void StartTorvelle();
