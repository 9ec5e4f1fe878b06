/*
 * Loads an icon's bytes after MeasureIcon accepts them, and clones by copy construction.
 */
#include "platform/graphics/Graphics.h"
#include "platform/graphics/IconFormat.h"

void TIcon::LoadFromFile(const std::string& fileName) {
    LoadMeasured(fileName, MeasureIcon);
}

std::unique_ptr<TGraphic> TIcon::Clone() const {
    return std::make_unique<TIcon>(*this);
}
