#pragma once

#include "platform/widgets/Controls.h"
#include "platform/widgets/PaintPacer.h"

class QProgressBar;

// A progress bar over Min..Max. Position always lies in the range; an empty range (Max == Min)
// shows an empty bar, never Qt's busy animation. The bar on screen follows Position at most once a
// frame of the screen: a change after a quiet spell shows at once, the rest with the next frame.
class TProgressBar : public TControl {
  public:
    explicit TProgressBar(TComponent* owner);
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    // Throws EInvalidOperation when the new range would end before it starts.
    void SetMin(int min);
    void SetMax(int max);
    void SetPosition(int position);
    // Moves Position by `delta`, stopping at the ends of the range.
    void StepBy(int delta);

  private:
    void Show();
    void ShowNow();

    QProgressBar* bar_;
    TPaintPacer pacer_;
    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
};
