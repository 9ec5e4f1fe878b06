// Opening a picture the ways a desktop offers besides Load image: named on the command line (as
// a file manager's "Open with" does) and dropped onto the window. Each must say and do exactly
// what Load image does with the same file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "platform/widgets/Dialogs.h"
#include "shell/Startup.h"
#include "tests/shell/support/FormFixture.h"
#include "tests/shell/support/TestPictures.h"
#include "tests/support/FileBytes.h"

using testpictures::DistinctColours;
using testpictures::Scrambled;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

// Writes a file to disk, opens it through Load image, the startup path or a simulated drop, and
// then checks the messages, the picture area, the width label and the path the open dialog
// remembers. OpenBy hides the three routes behind one call, so a test body runs unchanged
// whichever route its parameter names. The startup and drop routes need the message loop to turn
// before results are checked, and OpenBy does that itself. Folders and groups of files have suites
// of their own, run only by command line and drop.
enum class Way { LoadImage, CommandLine, Drop };

std::string NameOf(Way way) {
    switch (way) {
        case Way::LoadImage:
            return "LoadImage";
        case Way::CommandLine:
            return "CommandLine";
        case Way::Drop:
            return "Drop";
    }
    // The switch has no default, so a value outside the enumerators ends here and the function
    // still returns a string.
    return "";
}

// GoogleTest finds this by argument lookup and prints the name in failure messages instead of a
// bare number.
void PrintTo(Way way, std::ostream* out) {
    *out << NameOf(way);
}

class OpeningFixture : public FormFixture {
  protected:
    void OpenBy(Way way, const Names& paths) {
        switch (way) {
            case Way::LoadImage:
                // Load takes a single path. A failed ASSERT leaves only OpenBy, and the calling
                // test body carries on after it.
                ASSERT_EQ(paths.size(), 1u);
                Load(paths.front());
                return;
            case Way::CommandLine: {
                // Both values are taken beforehand because the form need not be fresh:
                // OpenSeveralFiles arrives with one message and a width of 10.
                const std::size_t messagesBefore = user->Messages().size();
                const std::string widthBefore = form->Label4->Caption();
                OpenAtStartup(paths);
                // Nothing happens before the message loop runs: the window is shown first.
                EXPECT_EQ(user->Messages().size(), messagesBefore);
                EXPECT_EQ(form->Label4->Caption(), widthBefore);
                // The opening happens in this call; without it the caller would check a form that
                // had not changed yet.
                application->ProcessMessages();
                return;
            }
            case Way::Drop:
                DropOnImage(paths);
                // Runs whatever the drop left queued, so the caller sees a finished result as with
                // the other ways.
                application->ProcessMessages();
                return;
        }
    }

    // Drags `paths` from a file manager over the picture area and lets go.
    void DropOnImage(const Names& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& path : paths) {
            // Taken as a path and not parsed as URL text, so the blank in "square picture.bmp"
            // survives.
            urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
        }
        data.setUrls(urls);
        // Move is offered beside copy so that the check on the drop action has a choice to judge:
        // the form must settle on copy, which leaves the source file where it is.
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        // The enter event goes first, as in a real drag, and must be accepted before the drop is
        // sent. sendEvent returns only after delivery, so `data` on the stack outlives both
        // events.
        QDragEnterEvent enter(QPoint(100, 100), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form->Image1->Widget(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(100, 100), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form->Image1->Widget(), &drop);
        ASSERT_TRUE(drop.isAccepted());
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    }
};

const char* const kCannotOpen = "Unable to open specified file";
const char* const kNotSquare =
    "Picture is not of square dimensions. Torvelle is unable to proceed.";
const char* const kNoBitmap = "Can only modify an image if it contains a bitmap.";

// One file and what opening it shows: nothing and the picture, or one message.
struct OpenedFile {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* Name;
    const char* FileName;
    // A function and not the bytes themselves, so the file is built when its test runs and not
    // while the table is set up.
    Bytes (*Content)();
    const char* Message;  // null: the picture loads
    // The object name expected on the message box, which tells a notice from an error report; null
    // together with Message.
    const char* MessageKind;
};

void PrintTo(const OpenedFile& value, std::ostream* out) {
    *out << value.Name;
}

Bytes Square12() {
    return bmp::Encode(DistinctColours(12, 12));
}
Bytes Square12Png() {
    return testpictures::PngFile(DistinctColours(12, 12));
}
Bytes Wide20By10Png() {
    return testpictures::PngFile(DistinctColours(20, 10));
}
Bytes Wide() {
    return bmp::Encode(DistinctColours(20, 10));
}
Bytes Icon16() {
    return testpictures::IconFile(16);
}
// Plain text that lacks the "BM" every bitmap file starts with.
Bytes Garbage() {
    return Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
}

// BitmapUnderPng holds valid bitmap bytes and is still refused, so the extension decides how a
// file is read, in either case of letters as SquarePng shows.
const OpenedFile kOpenedFiles[] = {
    {"SquareBitmap", "square picture.bmp", Square12, nullptr, nullptr},
    {"SquarePng", "square picture.PNG", Square12Png, nullptr, nullptr},
    {"WidePng", "wide.png", Wide20By10Png, kNotSquare, kNoticeObjectName},
    {"BitmapUnderPng", "bitmap.png", Square12, kCannotOpen, kNoticeObjectName},
    {"WideBitmap", "wide.bmp", Wide, kNotSquare, kNoticeObjectName},
    {"GarbageUnderBmp", "garbage.bmp", Garbage, kCannotOpen, kNoticeObjectName},
    {"IconWithoutBitmap", "picture.ico", Icon16, kNoBitmap, kErrorReportObjectName},
};

// The form fixture already derives from GoogleTest's Test, so only the parameter interface is
// added. Combine hands over tuples, hence the parameter type.
class OpenFile : public OpeningFixture,
                 public ::testing::WithParamInterface<std::tuple<OpenedFile, Way>> {};

TEST_P(OpenFile, SaysAndShowsWhatLoadImageDoes) {
    const auto& [file, way] = GetParam();
    const std::string path = PathOf(file.FileName);
    WriteBytes(path, file.Content());

    OpenBy(way, {path});

    if (file.Message == nullptr) {
        EXPECT_TRUE(user->Messages().empty());
        EXPECT_TRUE(SameColours(DistinctColours(12, 12), Shown()));
        EXPECT_EQ(form->Label4->Caption(), "12");
        // The last 12 is the period of a side of 12. The run of 5 below stays short of it, so the
        // picture it leaves differs from the loaded one.
        EXPECT_EQ(form->Edit1->Hint(), "12 \u00d7 12: 12 iterations bring the picture back");
        // The grid belongs to the picture: a run moves it as the map does.
        RunWith("5");
        EXPECT_TRUE(SameColours(Scrambled(DistinctColours(12, 12), 5), Shown()));
    } else {
        ASSERT_EQ(user->Messages().size(), 1u);
        EXPECT_EQ(user->Messages()[0].Text, file.Message);
        EXPECT_EQ(user->Messages()[0].ObjectName, file.MessageKind);
        EXPECT_EQ(user->Messages()[0].Caption, "Torvelle");
        EXPECT_TRUE(ShowsNothing());
        EXPECT_EQ(form->Label4->Caption(), "0");
    }
    // A later Load image starts from this file, whichever way it was opened.
    EXPECT_EQ(form->OpenDialog1->FileName(), path);
}

// Seven files by three ways give 21 tests, with names such as WidePngByDrop.
INSTANTIATE_TEST_SUITE_P(Ways, OpenFile,
                         ::testing::Combine(::testing::ValuesIn(kOpenedFiles),
                                            ::testing::Values(Way::LoadImage, Way::CommandLine,
                                                              Way::Drop)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).Name) + "By" +
                                    NameOf(std::get<1>(info.param));
                         });

// Load image's dialog opens a folder rather than choosing it; a file manager hands one over.
class OpenFolder : public OpeningFixture, public ::testing::WithParamInterface<Way> {};

TEST_P(OpenFolder, IsAFileThatCannotBeOpened) {
    const std::string path = PathOf("pictures.bmp");
    // The folder has a .bmp name, so its extension cannot be the reason for the refusal.
    ASSERT_TRUE(QDir(folder.path()).mkdir("pictures.bmp"));
    OpenBy(GetParam(), {path});
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{kCannotOpen});
    EXPECT_TRUE(ShowsNothing());
}

INSTANTIATE_TEST_SUITE_P(Ways, OpenFolder, ::testing::Values(Way::CommandLine, Way::Drop),
                         [](const auto& info) { return NameOf(info.param); });

// Several files at once are refused whole, over a picture that has been run, which stays as it
// was with its grid.
class OpenSeveralFiles : public OpeningFixture, public ::testing::WithParamInterface<Way> {};

TEST_P(OpenSeveralFiles, AreRefusedWithAnErrorReportAndChangeNothing) {
    const bmp::Image first = DistinctColours(10, 10);
    const std::string firstPath = WritePicture("first.bmp", first);
    Load(firstPath);
    RunWith("4");
    // Sides 6 and 8 differ from the loaded 10, so opening either file would show in the width
    // label.
    const Names others = {WritePicture("a.bmp", DistinctColours(6, 6)),
                          WritePicture("b.bmp", DistinctColours(8, 8))};

    OpenBy(GetParam(), others);

    // The first message is the completion notice of the run of 4, the second the refusal.
    ASSERT_EQ(user->Messages().size(), 2u);
    const ShownMessage& report = user->Messages().back();
    EXPECT_EQ(report.Text,
              "Torvelle opens one picture at a time and was given 2 files, so it opened none.");
    EXPECT_EQ(report.ObjectName, kErrorReportObjectName);
    EXPECT_EQ(report.Icon, QMessageBox::Critical);
    EXPECT_TRUE(SameColours(Scrambled(first, 4), Shown()));
    EXPECT_EQ(form->Label4->Caption(), "10");
    EXPECT_EQ(form->OpenDialog1->FileName(), firstPath);
    // 4 + 26 = 30, the period of a side of 10. The picture comes back only if the refused files
    // left the grid at step 4.
    RunWith("26");
    EXPECT_TRUE(SameColours(first, Shown()));
}

INSTANTIATE_TEST_SUITE_P(Ways, OpenSeveralFiles, ::testing::Values(Way::CommandLine, Way::Drop),
                         [](const auto& info) { return NameOf(info.param); });

TEST_F(OpeningFixture, StartedWithoutFilesTheWindowIsAsBefore) {
    OpenAtStartup({});
    application->ProcessMessages();
    EXPECT_TRUE(user->Messages().empty());
    EXPECT_TRUE(ShowsNothing());
    EXPECT_EQ(form->OpenDialog1->FileName(), "");
}

}  // namespace
