#pragma once

#include <QTemporaryDir>

class TForm1;

// Load image as a person waits for it in a real X server: from Return in the file dialog until
// the middle of the picture area shows the new picture on the screen, for 2048 x 2048 and
// 4096 x 4096 24-bit BMP files, against a dd-style copy of the same file in interleaved rounds.
// Needs an X server of depth 24 on $DISPLAY and the form on the xcb platform, shown.
void BenchLoadOnScreen(TForm1& form, const QTemporaryDir& folder);
