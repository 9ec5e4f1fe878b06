/*
 * Checks the open and save dialogs by running each test once for each kind. The fixture makes a
 * form, a dialog owned by it and a temporary folder; ExecuteWith then arms a hook, calls Execute
 * and lets the test's action choose a file or cancel while the dialog is up. The hook can also
 * copy the dialog's settings before the action changes them. The tests compare those settings, the
 * result of Execute and the FileName left behind, including across several runs of the same dialog
 * object.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include <QFileDialog>

#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Forms.h"
#include "tests/platform/support/ApplicationFixture.h"
#include "tests/support/ModalHelpers.h"

namespace {

namespace fs = std::filesystem;

// What Execute set up on the dialog, read while it is open.
struct DialogSeen {
    std::string objectName;
    // This and the file mode start at values the tests do not expect, so a dialog that was never
    // recorded cannot pass for a correct one.
    bool native = true;
    QFileDialog::FileMode fileMode = QFileDialog::ExistingFile;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    bool confirmsOverwrite = true;
    std::string offered;
    QStringList nameFilters;
    std::string defaultSuffix;
};

struct DialogKindCase {
    const char* name;
    bool save;
    const char* objectName;
    QFileDialog::AcceptMode acceptMode;
    bool confirmsOverwrite;
};

// The last column is Qt's overwrite question: the save dialog must switch it off, while the open
// dialog leaves the option at its default, which has no effect when opening.
const DialogKindCase kKinds[] = {
    {"Open", false, kOpenDialogObjectName, QFileDialog::AcceptOpen, true},
    {"Save", true, kSaveDialogObjectName, QFileDialog::AcceptSave, false},
};

class FileDialogTest : public ApplicationFixture,
                       public ::testing::WithParamInterface<DialogKindCase> {
  protected:
    void SetUp() override {
        // The application has to exist before CreateForm can be called; TearDown goes the other
        // way round and ends it last.
        ApplicationFixture::SetUp();
        App().CreateForm(form_);
        // TSaveDialog is handled through a TOpenDialog pointer, so the same test bodies serve both
        // kinds. The form owns the dialog, hence no delete in TearDown.
        dialog_ = GetParam().save ? new TSaveDialog(form_) : new TOpenDialog(form_);
        dialog_->SetOptions({TOpenOption::ofHideReadOnly, TOpenOption::ofEnableSizing});
        // The process id and the kind keep runs that overlap out of each other's folder, which
        // TearDown removes with all its contents.
        folder_ = fs::temp_directory_path() /
                  ("torvelle_dialog_" + std::to_string(::getpid()) + "_" + GetParam().name);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        fs::remove_all(folder_);
        ApplicationFixture::TearDown();
    }

    // Runs Execute while `act` handles the dialog, recording how it was set up.
    bool ExecuteWith(std::function<void(QFileDialog&)> act, DialogSeen* seen = nullptr) {
        // Must be armed before Execute, which blocks until the dialog closes. Capturing by
        // reference works because the hook runs while this function is still waiting.
        auto answer = modal::OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            if (seen != nullptr) {
                seen->objectName = dialog->objectName().toStdString();
                seen->native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
                seen->fileMode = dialog->fileMode();
                seen->acceptMode = dialog->acceptMode();
                seen->confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
                // Read before act runs, so it holds the name Execute itself offered and not the
                // one the test is about to choose.
                const QStringList offered = dialog->selectedFiles();
                seen->offered = offered.isEmpty() ? "" : offered.first().toStdString();
                seen->nameFilters = dialog->nameFilters();
                seen->defaultSuffix = dialog->defaultSuffix().toStdString();
            }
            // The action has to close the dialog, by accepting or rejecting it, or Execute would
            // not return.
            act(*dialog);
        });
        const bool confirmed = dialog_->Execute();
        // An EXPECT, since ASSERT macros return without a value and cannot be used in a function
        // that returns bool.
        EXPECT_TRUE(answer.Done());
        return confirmed;
    }

    static void Choose(QFileDialog& dialog, const fs::path& path) {
        dialog.selectFile(QString::fromStdString(path.string()));
        // accept() is protected in QFileDialog but public in QDialog. The call through the base is
        // virtual, so QFileDialog's own version still runs with its handling of the name.
        static_cast<QDialog&>(dialog).accept();
    }

    TForm* form_ = nullptr;
    TOpenDialog* dialog_ = nullptr;
    fs::path folder_;
};

TEST_P(FileDialogTest, IsQtsOwnDialogInTheRightMode) {
    DialogSeen seen;
    ExecuteWith([](QFileDialog& dialog) { dialog.reject(); }, &seen);
    EXPECT_EQ(seen.objectName, GetParam().objectName);
    EXPECT_FALSE(seen.native);
    // AnyFile also for opening: ExistingFile would make Qt refuse a name that is not on disk,
    // which the next test confirms.
    EXPECT_EQ(seen.fileMode, QFileDialog::AnyFile);
    EXPECT_EQ(seen.acceptMode, GetParam().acceptMode);
    EXPECT_EQ(seen.confirmsOverwrite, GetParam().confirmsOverwrite);
}

TEST_P(FileDialogTest, ConfirmingANameThatDoesNotExistSetsFileName) {
    const fs::path chosen = folder_ / "not-there.bmp";
    EXPECT_TRUE(ExecuteWith([&](QFileDialog& dialog) { Choose(dialog, chosen); }));
    EXPECT_EQ(dialog_->FileName(), chosen.string());
}

TEST_P(FileDialogTest, CancelKeepsTheEarlierFileName) {
    const fs::path first = folder_ / "first.bmp";
    ASSERT_TRUE(ExecuteWith([&](QFileDialog& dialog) { Choose(dialog, first); }));
    EXPECT_FALSE(ExecuteWith([](QFileDialog& dialog) { dialog.reject(); }));
    // Checked against the name from the first run, so a cancelled run must neither clear nor
    // replace it.
    EXPECT_EQ(dialog_->FileName(), first.string());
}

TEST_P(FileDialogTest, CancelBeforeAnyChoiceLeavesFileNameEmpty) {
    EXPECT_FALSE(ExecuteWith([](QFileDialog& dialog) { dialog.reject(); }));
    EXPECT_EQ(dialog_->FileName(), "");
}

TEST_P(FileDialogTest, ReopensOnTheLastConfirmedName) {
    const fs::path first = folder_ / "first.bmp";
    ASSERT_TRUE(ExecuteWith([&](QFileDialog& dialog) { Choose(dialog, first); }));
    DialogSeen seen;
    ExecuteWith([](QFileDialog& dialog) { dialog.reject(); }, &seen);
    EXPECT_EQ(seen.offered, first.string());
}

TEST_P(FileDialogTest, LaterConfirmReplacesFileName) {
    const fs::path first = folder_ / "first.bmp";
    const fs::path second = folder_ / "second.png";
    ASSERT_TRUE(ExecuteWith([&](QFileDialog& dialog) { Choose(dialog, first); }));
    ASSERT_TRUE(ExecuteWith([&](QFileDialog& dialog) { Choose(dialog, second); }));
    EXPECT_EQ(dialog_->FileName(), second.string());
}

TEST_P(FileDialogTest, ExistingFileIsChosenWithoutAnyPrompt) {
    const fs::path existing = folder_ / "existing.bmp";
    // The temporary stream is closed at the end of this statement, so the file is on disk before
    // the dialog opens.
    std::ofstream(existing) << "old";
    // Declared outside the lambda so that the armed helper lives until Done() is read, after
    // Execute has returned.
    std::unique_ptr<modal::ModalAction> prompt;
    const bool confirmed = ExecuteWith([&](QFileDialog& dialog) {
        // Armed while the dialog is up, so only a box opened over it would count.
        prompt = std::make_unique<modal::ModalAction>(
            modal::AcceptMessageBox(static_cast<modal::MessageBoxSeen*>(nullptr)));
        Choose(dialog, existing);
    });
    EXPECT_TRUE(confirmed);
    EXPECT_FALSE(prompt->Done());
    EXPECT_EQ(dialog_->FileName(), existing.string());
}

TEST_P(FileDialogTest, WithoutAFilterListsEveryFileAndAddsNoExtension) {
    DialogSeen seen;
    const fs::path chosen = folder_ / "plain";
    ExecuteWith([&](QFileDialog& dialog) { Choose(dialog, chosen); }, &seen);
    EXPECT_EQ(seen.nameFilters, QStringList{"All Files (*)"});
    EXPECT_EQ(seen.defaultSuffix, "");
    EXPECT_EQ(dialog_->FileName(), chosen.string());
}

// Qt takes the patterns of a filter from the brackets that end its text, apart by spaces.
TEST_P(FileDialogTest, FilterAndDefaultExtensionReachQtsDialog) {
    // Text and patterns alternate between bars, with semicolons between patterns. "All
    // (*.bmp;*.jpg)" must end up with a single bracket, its patterns separated by spaces, while
    // "Bitmaps" has none and gains "(*.bmp)".
    dialog_->SetFilter("All (*.bmp;*.jpg)|*.bmp;*.jpg|Bitmaps|*.bmp|JPEG pictures (*.jpg)|*.jpg");
    dialog_->SetDefaultExt("png");
    DialogSeen seen;
    const fs::path chosen = folder_ / "scrambled";
    ExecuteWith([&](QFileDialog& dialog) { Choose(dialog, chosen); }, &seen);
    EXPECT_EQ(seen.nameFilters,
              (QStringList{"All (*.bmp *.jpg)", "Bitmaps (*.bmp)", "JPEG pictures (*.jpg)"}));
    EXPECT_EQ(seen.defaultSuffix, "png");
    // "scrambled" has no extension and gets the default one, even though the first filter lists
    // only bmp and jpg.
    EXPECT_EQ(dialog_->FileName(), chosen.string() + ".png");
    // A name with an extension of its own keeps it, whatever the filter.
    const fs::path named = folder_ / "picture.bmp";
    ExecuteWith([&](QFileDialog& dialog) { Choose(dialog, named); });
    EXPECT_EQ(dialog_->FileName(), named.string());
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileDialogTest, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
