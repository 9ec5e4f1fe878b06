#include "platform/widgets/ComCtrls.h"

#include <algorithm>
#include <cstdint>

#include <QProgressBar>

#include "support/Exceptions.h"

TProgressBar::TProgressBar(TComponent* owner)
    : TControl(owner, new QProgressBar),
      bar_(static_cast<QProgressBar*>(Widget())),
      pacer_([this] { ShowNow(); }) {
    bar_->setTextVisible(false);
    ShowNow();
}

void TProgressBar::SetMin(int min) {
    if (min > max_) {
        throw EInvalidOperation("TProgressBar property out of range");
    }
    min_ = min;
    SetPosition(position_);
}

void TProgressBar::SetMax(int max) {
    if (max < min_) {
        throw EInvalidOperation("TProgressBar property out of range");
    }
    max_ = max;
    SetPosition(position_);
}

void TProgressBar::SetPosition(int position) {
    position_ = std::clamp(position, min_, max_);
    Show();
}

void TProgressBar::StepBy(int delta) {
    const std::int64_t moved = std::int64_t{position_} + delta;
    SetPosition(static_cast<int>(std::clamp<std::int64_t>(moved, min_, max_)));
}

void TProgressBar::Show() {
    // Qt repaints a bar on the spot whenever its value moves by a pixel, which during a run is
    // several times a frame of the screen: the bar shown takes the position once a frame.
    pacer_.Request();
}

void TProgressBar::ShowNow() {
    // With updates off, Qt's setValue leaves out its repaint on the spot; turning them on again
    // asks for an ordinary one, which Qt paints in the same pass as the picture's.
    bar_->setUpdatesEnabled(false);
    if (max_ == min_) {
        // Qt shows an empty range as a busy animation; show an empty bar instead.
        bar_->setRange(0, 1);
        bar_->setValue(0);
    } else {
        bar_->setRange(min_, max_);
        bar_->setValue(position_);
    }
    bar_->setUpdatesEnabled(true);
}
