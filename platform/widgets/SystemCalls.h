#pragma once

// Suspends the calling thread for at least `milliseconds` (resumed after a signal).
void Sleep(unsigned milliseconds);
