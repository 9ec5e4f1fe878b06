#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/grid/PixelGrid.h"
#include "formats/PictureFormat.h"
#include "platform/widgets/Forms.h"
#include "shell/BackgroundGrid.h"
#include "shell/Unit1Layout.h"
#include "support/Exceptions.h"

// More files than the window opens at once: it opens one picture at a time.
class ETooManyFiles : public Exception {
  public:
    using Exception::Exception;
};

// The program's one window: the picture, its size, the iteration count, the progress of a run and
// the three commands Load image, Run and Save. Its components are laid out by Unit1Layout; the
// window wires their handlers to its commands.
class TForm1 : public TForm, public TForm1Components {
  public:
    TForm1();
    ~TForm1() override;

    void BitBtn1Click(TObject* Sender);  // Load image
    void BitBtn3Click(TObject* Sender);  // Run
    void Button1Click(TObject* Sender);  // Save
    void FormDropFiles(TObject* Sender, const std::vector<std::string>& FileNames);

    // Opens the one file named in `FileNames` as Load image opens the file chosen in its dialog;
    // throws ETooManyFiles, opening none, when there are several, and does nothing for none. The
    // command line and drops on the window open files this way.
    void OpenPictureFiles(const std::vector<std::string>& FileNames);

    // A loaded picture is shown as soon as it is decoded; its grid is built after it, in the
    // background. Until the grid is complete the load is under way, and Run, Save and the next
    // load wait for it first.
    bool LoadInProgress() const { return Loading != nullptr; }
    // Waits for the load under way, if any, to complete. When its grid cannot be built, puts
    // back what the form showed before it (picture, sizes, hint and grid) and throws why.
    void CompleteLoad();

  private:
    // What the form showed before a load, kept until the loaded picture has its grid.
    struct ShownBefore {
        TPicture Picture;
        std::string Width;
        std::string Height;
        std::string Hint;
        std::shared_ptr<engine::TPixelGrid> Grid;
    };
    // A load whose picture is shown while its grid is being built.
    struct PendingLoad {
        ShownBefore Before;
        // Declared last, so that the build stops before the picture before goes.
        std::unique_ptr<TBackgroundGrid> Grid;
    };

    void LoadPictureFile(const std::string& FileName);
    void OfferSavingAs(const formats::PictureFormat& format);
    void ShowLoaded(TPicture& loaded);
    void PutBack(ShownBefore& before);
    void GridFinished();
    void RunOnGrid(std::shared_ptr<engine::TPixelGrid> grid, std::int32_t W, std::int32_t H,
                   std::int32_t count);

    // A pixel of the column under way, written once the column is complete.
    struct PendingPixel {
        std::int32_t X;
        std::int32_t Y;
        TColor Colour;
    };
    static void WriteColumn(TCanvas& canvas, const std::vector<PendingPixel>& column);

    // Marks a Run command under way for as long as it lives.
    class RunInProgress {
      public:
        explicit RunInProgress(TForm1& form);
        ~RunInProgress();
        RunInProgress(const RunInProgress&) = delete;
        RunInProgress& operator=(const RunInProgress&) = delete;

      private:
        TForm1& form_;
    };

    // The grid of the displayed picture; empty until the first successful load, and while a load
    // is under way. Shared so that a run keeps the grid it started with alive when a load nested
    // inside it replaces this one.
    std::shared_ptr<engine::TPixelGrid> PixelGrid;
    std::unique_ptr<PendingLoad> Loading;
    bool RunUnderWay = false;
};

extern TForm1* Form1;
