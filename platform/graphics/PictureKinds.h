#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/graphics/Graphics.h"

// The kinds of graphic TPicture keeps as the bytes of their files (TStoredGraphic), beside the
// bitmaps it makes of every format of the format table: what loads them, and what a dialog's
// filter calls them.
struct StoredKind {
    std::string_view Title;  // "Icons"
    std::span<const std::string_view> Extensions;
    std::unique_ptr<TGraphic> (*Load)(const std::string& fileName);
};

std::span<const StoredKind> StoredKinds();
