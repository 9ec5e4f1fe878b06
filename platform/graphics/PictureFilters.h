#pragma once

#include <string>

#include "formats/PictureFormat.h"

// What the file dialogs offer for pictures, in the form of TOpenDialog::SetFilter: pairs of a
// description and its patterns, separated by "|", the patterns by ";".

// Every kind TPicture::LoadFromFile opens: all of them together first, then each format of the
// format table, then icons and metafiles.
std::string PictureOpenFilter();

// The files of `format`, for a dialog that saves a picture in it.
std::string PictureSaveFilter(const formats::PictureFormat& format);

// `fileName` named for `format`: as it is when its extension is one of the format's, else with the
// format's first extension in place of one that names another format of the table, or after the
// name. "" stays "".
std::string FileNameFor(const std::string& fileName, const formats::PictureFormat& format);
