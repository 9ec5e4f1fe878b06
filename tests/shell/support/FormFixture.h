#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "formats/bmp/BmpImage.h"
#include "platform/widgets/Application.h"
#include "shell/Unit1.h"
#include "tests/support/ModalAnswerer.h"

// The real main form, created as the program creates it, with a user answering its modal windows
// and a temporary folder for the pictures of one test.
class FormFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::string PathOf(const std::string& fileName) const;
    // Writes `picture` as a BMP file called `fileName` in the test's folder; returns its path.
    std::string WritePicture(const std::string& fileName, const bmp::Image& picture) const;

    // Load image, choosing `path` in the open dialog, then waiting as a user looking at the new
    // picture would, while the message loop runs, until its grid is complete.
    void Load(const std::string& path);
    // Load image without waiting: the grid may still be under way when it returns.
    void LoadWithoutWaiting(const std::string& path);
    // Runs the message loop until the load under way, if any, is complete.
    void WaitForLoad();
    // Run with `count` typed into the count field.
    void RunWith(const std::string& count);
    // Save, choosing `path` in the save dialog.
    void SaveAs(const std::string& path);

    // The displayed picture's pixels; fails the test unless it holds a bitmap.
    bmp::Image Shown() const;
    bool ShowsNothing() const;
    std::vector<std::string> MessageTexts() const;

    std::unique_ptr<TApplication> application;
    TForm1* form = nullptr;
    std::unique_ptr<ModalAnswerer> user;
    QTemporaryDir folder;
};

// Colour-for-colour comparison of two pictures of the same size (stored values may differ only
// where a palette holds a colour twice).
::testing::AssertionResult SameColours(const bmp::Image& expected, const bmp::Image& actual);
