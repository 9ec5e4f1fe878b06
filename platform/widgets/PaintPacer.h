#pragma once

#include <chrono>
#include <functional>

#include <QTimer>

// Keeps a control that changes hundreds of times a second from repainting more often than the
// screen can show (and than 30 times a second): the first change after a quiet spell is painted at
// once, and the changes that follow within a frame are painted together when the next frame is due.
// Every pacer in the program keeps to the same frame clock, so controls that change together (a
// picture and its progress bar) are painted in the same pass and reach the display server as one
// update.
class TPaintPacer {
  public:
    // `paint` asks Qt for a repaint (QWidget::update and the like); it runs from Request or,
    // later, from the event loop.
    explicit TPaintPacer(std::function<void()> paint);

    // Paints now if a frame is due, otherwise once when it is. Requests that arrive while a paint
    // is waiting are covered by it.
    void Request();

    // Whether a paint is waiting for its frame.
    bool Waiting() const { return timer_.isActive(); }

    // The shortest time between two paints: a frame of the primary screen (60 Hz where it does
    // not say), but no less than a thirtieth of a second.
    static std::chrono::milliseconds FrameInterval();

  private:
    void PaintNow();

    std::function<void()> paint_;
    QTimer timer_;
};
