#pragma once

#include "platform/widgets/StdCtrls.h"

// A button that may carry a glyph; this program uses none, so it is a plain button.
class TBitBtn : public TButton {
  public:
    using TButton::TButton;
};
