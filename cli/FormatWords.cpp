/*
 * Makes the wording about picture formats out of formats::Formats(). The collecting functions walk
 * that table in its order, some keeping just the formats whose Writes() holds, and Listed or
 * Joined turns the words into one text. No format is named here, so the texts follow the table.
 */
#include "cli/FormatWords.h"

#include <utility>

#include "cli/FramesJob.h"
#include "formats/FormatTable.h"

namespace cli {

// The last gap gets `last` and earlier ones a comma: with three words, the gap at i = 1 has 2 < 3
// and the one at i = 2 has 3 < 3, which is false. An empty list gives an empty text.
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

std::string Joined(const std::vector<std::string>& words, const std::string& between) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        text += (i > 0 ? between : "") + words[i];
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
        // The dot is added here, and a format with several extensions contributes each of them.
        for (std::string_view extension : format->Extensions()) {
            std::string dotted(".");
            dotted += extension;
            extensions.push_back(std::move(dotted));
        }
    }
    return extensions;
}

std::string ReadOnlyNote() {
    std::vector<std::string> titles;
    const formats::PictureFormat* readOnly = nullptr;
    for (const formats::PictureFormat* format : formats::Formats()) {
        if (!format->Writes()) {
            titles.emplace_back(format->Title());
            readOnly = format;
        }
    }
    // Null means that the loop found no read-only format. Past this point the pointer can be
    // dereferenced.
    if (readOnly == nullptr) {
        return "";
    }
    return Listed(titles, " and ") + (titles.size() == 1 ? " is" : " are") +
           " read only, written as " + std::string(formats::FormatWrittenFor(*readOnly).Title());
}

std::string FrameNamesExample() {
    std::vector<const formats::PictureFormat*> written;
    for (const formats::PictureFormat* format : formats::Formats()) {
        if (format->Writes()) {
            written.push_back(format);
        }
    }
    // The table must hold at least one written format, since front() of an empty vector is
    // undefined.
    const formats::PictureFormat& first = *written.front();
    const std::string example = FrameFileName(0, first) + ", " + FrameFileName(1, first) + ", ...";
    std::vector<std::string> others;
    for (auto other = written.begin() + 1; other != written.end(); ++other) {
        std::string dotted(".");
        // FrameFileName takes the first extension as well, so the endings shown are those the
        // files get.
        dotted += (*other)->Extensions().front();
        others.push_back(std::move(dotted));
    }
    return others.empty() ? example : example + " (or " + Listed(others, " or ") + ")";
}

}  // namespace cli
