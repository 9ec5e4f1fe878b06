/*
 * Drives the real main form inside the test process by setting its fields and clicking its
 * buttons, then reads the outcome back from its picture and from the messages shown. Setup creates
 * the application, then the form, then the answerer that stands in for the user; teardown drops
 * the answerer before the application. Commands that open a file dialog hand the answerer a path
 * first and click afterwards. `SameColours` compares what is shown with a reference picture.
 */
#include "tests/shell/support/FormFixture.h"

#include <sstream>

#include <QTest>

#include "platform/graphics/Graphics.h"
#include "shell/Startup.h"
#include "tests/shell/support/TestPictures.h"

void FormFixture::SetUp() {
    // Static because Qt's application object refers to `argc` and `argv` for as long as it lives;
    // these outlast the one each test creates.
    static int argc = 1;
    static char name[] = "shell_tests";
    static char* argv[] = {name, nullptr};
    ASSERT_TRUE(folder.isValid());
    application = std::make_unique<TApplication>(argc, argv);
    StartTorvelle();
    form = Form1;
    form->Show();
    user = std::make_unique<ModalAnswerer>();
}

void FormFixture::TearDown() {
    user.reset();
    application.reset();
    // Both pointers are only cleared, not deleted, so that nothing left over from this test's form
    // is used by the next.
    form = nullptr;
    Form1 = nullptr;
}

std::string FormFixture::PathOf(const std::string& fileName) const {
    return folder.filePath(QString::fromStdString(fileName)).toStdString();
}

std::string FormFixture::WritePicture(const std::string& fileName,
                                      const bmp::Image& picture) const {
    const std::string path = PathOf(fileName);
    testpictures::WriteBmp(path, picture);
    return path;
}

void FormFixture::Load(const std::string& path) {
    LoadWithoutWaiting(path);
    WaitForLoad();
}

void FormFixture::LoadWithoutWaiting(const std::string& path) {
    // The choice must be in place before the click: a modal dialog keeps `Click` from returning
    // until it is answered.
    user->ChooseFile(path);
    form->BitBtn1->Click();
}

void FormFixture::WaitForLoad() {
    // `qWaitFor` keeps processing events while it polls, for at most 60 seconds. A timeout is
    // recorded as a failure, but the test goes on.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form->LoadInProgress(); }, 60000))
        << "the loaded picture's grid was never complete";
}

void FormFixture::RunWith(const std::string& count) {
    form->Edit1->SetText(count);
    form->BitBtn3->Click();
}

void FormFixture::SaveAs(const std::string& path) {
    user->ChooseFile(path);
    form->Button1->Click();
}

bmp::Image FormFixture::Shown() const {
    // The cast gives null both for an empty picture and for a graphic that is no bitmap. ASSERT
    // cannot be used in a function that returns a value, so the failure is added by hand and an
    // empty image returned.
    const auto* bitmap = dynamic_cast<const TBitmap*>(form->Image1->Picture().Graphic());
    if (bitmap == nullptr) {
        ADD_FAILURE() << "the form shows no bitmap";
        return {};
    }
    return bitmap->Image();
}

bool FormFixture::ShowsNothing() const {
    return form->Image1->Picture().Graphic() == nullptr;
}

std::vector<std::string> FormFixture::MessageTexts() const {
    std::vector<std::string> texts;
    for (const ShownMessage& message : user->Messages()) {
        texts.push_back(message.Text);
    }
    return texts;
}

::testing::AssertionResult SameColours(const bmp::Image& expected, const bmp::Image& actual) {
    // Checked first, as the loops use the expected size to index both pictures.
    if (expected.Width != actual.Width || expected.Height != actual.Height) {
        return ::testing::AssertionFailure()
               << "size " << actual.Width << " x " << actual.Height << ", expected "
               << expected.Width << " x " << expected.Height;
    }
    int wrong = 0;
    std::string first;
    for (std::int32_t y = 0; y < expected.Height; ++y) {
        for (std::int32_t x = 0; x < expected.Width; ++x) {
            const std::uint32_t want = bmp::RgbOfValue(expected, expected.At(x, y));
            const std::uint32_t got = bmp::RgbOfValue(actual, actual.At(x, y));
            // `wrong` goes up only when the colours differ, and its old value is 0 just once, so
            // the text describes the first difference while the count covers them all.
            if (want != got && wrong++ == 0) {
                // A stream rather than a chain of + on strings, which GCC 12 wrongly takes for
                // an overlapping copy (-Wrestrict) once inlined here.
                std::ostringstream text;
                text << "(" << x << ", " << y << ") is " << got << ", expected " << want;
                first = text.str();
            }
        }
    }
    if (wrong != 0) {
        return ::testing::AssertionFailure() << wrong << " pixels differ; first " << first;
    }
    return ::testing::AssertionSuccess();
}
