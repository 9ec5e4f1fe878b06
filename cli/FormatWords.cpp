#include "cli/FormatWords.h"

#include <utility>

#include "formats/FormatTable.h"

namespace cli {

std::string Listed(const std::vector<std::string>& words, const std::string& last) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) {
            text += i + 1 < words.size() ? ", " : last;
        }
        text += words[i];
    }
    return text;
}

std::vector<std::string> ReadTitles() {
    std::vector<std::string> titles;
    for (const formats::PictureFormat* format : formats::Formats()) {
        titles.emplace_back(format->Title());
    }
    return titles;
}

std::vector<std::string> WrittenNames() {
    std::vector<std::string> names;
    for (const formats::PictureFormat* format : formats::Formats()) {
        if (format->Writes()) {
            names.emplace_back(format->Name());
        }
    }
    return names;
}

std::vector<std::string> WrittenExtensions() {
    std::vector<std::string> extensions;
    for (const formats::PictureFormat* format : formats::Formats()) {
        if (!format->Writes()) {
            continue;
        }
        for (std::string_view extension : format->Extensions()) {
            std::string dotted(".");
            dotted += extension;
            extensions.push_back(std::move(dotted));
        }
    }
    return extensions;
}

}  // namespace cli
