/*
 * Loads a metafile's bytes after MeasureMetafile accepts them, and clones by copy construction.
 */
#include "platform/graphics/Graphics.h"
#include "platform/graphics/MetafileFormat.h"

void TMetafile::LoadFromFile(const std::string& fileName) {
    LoadMeasured(fileName, MeasureMetafile);
}

std::unique_ptr<TGraphic> TMetafile::Clone() const {
    return std::make_unique<TMetafile>(*this);
}
