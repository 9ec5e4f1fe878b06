#include "platform/widgets/PaintPacer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>

namespace {

using Milliseconds = std::chrono::milliseconds;

// One clock for the whole program: when the last frame was painted, in milliseconds since the
// clock started.
struct FrameClock {
    QElapsedTimer clock;
    qint64 lastFrame = 0;
    bool painted = false;

    FrameClock() { clock.start(); }
    qint64 Now() const { return clock.elapsed(); }
};

FrameClock& SharedClock() {
    static FrameClock frameClock;
    return frameClock;
}

}  // namespace

TPaintPacer::TPaintPacer(std::function<void()> paint) : paint_(std::move(paint)) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { PaintNow(); });
}

Milliseconds TPaintPacer::FrameInterval() {
    double rate = 60.0;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const double reported = screen->refreshRate();
        if (std::isfinite(reported) && reported > 0) {
            rate = reported;
        }
    }
    // Through a real X server a repaint of the picture and its bar costs about 1.5 ms, a tenth
    // of a run at 60 paints a second. Thirty still show a run moving on smoothly, a few columns
    // at a time, for half the cost; a slower screen is followed, an absurdly slow one is not.
    rate = std::clamp(rate, 10.0, 30.0);
    return Milliseconds(static_cast<long>(std::lround(1000.0 / rate)));
}

void TPaintPacer::Request() {
    if (timer_.isActive()) {
        return;
    }
    FrameClock& frames = SharedClock();
    const qint64 due = frames.lastFrame + FrameInterval().count();
    const qint64 now = frames.Now();
    if (!frames.painted || now >= due) {
        PaintNow();
        return;
    }
    timer_.start(static_cast<int>(due - now));
}

void TPaintPacer::PaintNow() {
    FrameClock& frames = SharedClock();
    frames.lastFrame = frames.Now();
    frames.painted = true;
    paint_();
}
