#pragma once

#include <optional>
#include <string>
#include <vector>

class QMimeData;

// The names of the files a drag carries, as the file system spells them, when every item is a
// file on this machine (a file: URL without a host, or with "localhost"). Anything else, a web
// address, a file on another host, plain text or nothing at all, gives no names: the window can
// only open what it can reach by name.
std::optional<std::vector<std::string>> LocalFilesOf(const QMimeData& data);
