#include "PictureFile.h"

#include "FileIo.h"

ENotSquare::ENotSquare(const std::string& fileName)
    : Exception(fileName +
                ": Picture is not of square dimensions. Torvelle is unable to proceed.") {}

LoadedPicture LoadSquarePicture(const std::string& fileName) {
    LoadedPicture picture;
    picture.FileBytes = ReadWholeFile(fileName);
    try {
        picture.Image = bmp::Decode(picture.FileBytes);
    } catch (const EInvalidGraphic& error) {
        throw EInvalidGraphic("Cannot read picture " + fileName + ": " + error.what());
    }
    if (picture.Image.Width != picture.Image.Height) {
        throw ENotSquare(fileName);
    }
    return picture;
}

void SavePicture(const bmp::Image& image, const std::string& fileName) {
    WriteOutputFile(fileName, bmp::Encode(image));
}
