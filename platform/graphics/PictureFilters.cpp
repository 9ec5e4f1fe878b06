/*
 * Builds file dialog filters from the format table and the stored kinds, and fits a file name to a
 * chosen format. Patterns and Kind make the text of one entry; the open filter chains such
 * entries, while the save filter is a single one.
 */
#include "platform/graphics/PictureFilters.h"

#include <span>
#include <string_view>

#include "files/FileNames.h"
#include "formats/FormatTable.h"
#include "platform/graphics/PictureKinds.h"

namespace {

// "*.jpg;*.jpeg;*.jpe"
std::string Patterns(std::span<const std::string_view> extensions) {
    std::string patterns;
    for (const std::string_view extension : extensions) {
        if (!patterns.empty()) {
            patterns += ';';
        }
        patterns += "*.";
        patterns += extension;
    }
    return patterns;
}

// "JPEG pictures (*.jpg;*.jpeg;*.jpe)|*.jpg;*.jpeg;*.jpe"
std::string Kind(std::string_view title, const std::string& patterns) {
    return std::string(title) + " (" + patterns + ")|" + patterns;
}

std::string FormatKind(const formats::PictureFormat& format) {
    return Kind(std::string(format.Title()) + " pictures", Patterns(format.Extensions()));
}

}  // namespace

std::string PictureOpenFilter() {
    std::string all;
    std::string each;
    // Collects both parts in one pass: patterns "*.a" and "*.b" make all "*.a;*.b", while each
    // gains "|" and a full entry per kind.
    const auto add = [&](const std::string& patterns, const std::string& kind) {
        all += (all.empty() ? "" : ";") + patterns;
        each += "|" + kind;
    };
    for (const formats::PictureFormat* format : formats::Formats()) {
        add(Patterns(format->Extensions()), FormatKind(*format));
    }
    for (const StoredKind& kind : StoredKinds()) {
        add(Patterns(kind.Extensions), Kind(kind.Title, Patterns(kind.Extensions)));
    }
    // Every entry in each already starts with "|", so no separator is needed here.
    return Kind("All pictures", all) + each;
}

std::string PictureSaveFilter(const formats::PictureFormat& format) {
    return FormatKind(format);
}

std::string FileNameFor(const std::string& fileName, const formats::PictureFormat& format) {
    if (fileName.empty()) {
        return fileName;
    }
    const formats::PictureFormat* named = formats::FormatOfExtension(fileName);
    // Compares addresses, not contents, so `format` must be the table's own object; a copy would
    // not match.
    if (named == &format) {
        return fileName;
    }
    std::string stem = fileName;
    if (named != nullptr) {
        // The extra 1 removes the dot: "photo.jpeg" keeps 10 - 4 - 1 = 5 characters, "photo". An
        // extension the table does not know stays part of the stem.
        stem.resize(fileName.size() - files::LowerCaseExtension(fileName).size() - 1);
    }
    return stem + "." + std::string(format.Extensions().front());
}
