#include "shell/Unit1.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/grid/ToralMap.h"
#include "engine/permutation/Period.h"
#include "platform/graphics/PictureFilters.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Conversions.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/SystemCalls.h"
#include "support/Exceptions.h"

TForm1* Form1 = nullptr;

namespace {
// Tells the user how many iterations of the map bring a side x side picture back.
std::string PeriodHint(std::int32_t side) {
    if (side <= 0) {
        return std::string();
    }
    const std::uint64_t period = engine::ToralPeriod(static_cast<std::uint32_t>(side));
    return IntToStr(side) + " \u00d7 " + IntToStr(side) + ": " +
           IntToStr(static_cast<std::int64_t>(period)) +
           (period == 1 ? " iteration brings" : " iterations bring") + " the picture back";
}
}  // namespace

TForm1::TForm1() {
    LayOutForm1(*this, *this);
    OnDropFiles = [this](TObject* sender, const std::vector<std::string>& fileNames) {
        FormDropFiles(sender, fileNames);
    };
    BitBtn1->OnClick = [this](TObject* sender) { BitBtn1Click(sender); };
    BitBtn3->OnClick = [this](TObject* sender) { BitBtn3Click(sender); };
    Button1->OnClick = [this](TObject* sender) { Button1Click(sender); };
}

// The grid being built reads the picture shown, which goes with the form's components: the build
// stops first.
TForm1::~TForm1() {
    Loading.reset();
}

void TForm1::BitBtn1Click(TObject* /*Sender*/) {
    // A cancelled dialog means the user changed their mind: reloading the last file would throw
    // away the runs made since.
    if (!OpenDialog1->Execute()) {
        return;
    }
    LoadPictureFile(OpenDialog1->FileName());
}

void TForm1::FormDropFiles(TObject* /*Sender*/, const std::vector<std::string>& FileNames) {
    OpenPictureFiles(FileNames);
}

void TForm1::OpenPictureFiles(const std::vector<std::string>& FileNames) {
    if (FileNames.empty()) {
        return;
    }
    if (FileNames.size() > 1) {
        throw ETooManyFiles("Torvelle opens one picture at a time and was given " +
                            IntToStr(static_cast<std::int64_t>(FileNames.size())) +
                            " files, so it opened none");
    }
    // The next Load starts where this file is, as if it had been chosen there: the user who
    // opened it from a folder most likely wants another picture from the same folder.
    OpenDialog1->SetFileName(FileNames.front());
    LoadPictureFile(FileNames.front());
}

// The window works on colours: a picture whose stored values they cannot carry would be saved
// changed, so it is refused, with the tool that keeps them.
void TForm1::LoadPictureFile(const std::string& FileName) {
    // The picture shown may be replaced below, and a load undone puts back what it replaced: the
    // load before this one must be complete first.
    CompleteLoad();
    TPicture loaded;
    bool square = true;
    std::string whyColoursChangeValues;
    try {
        // A bitmap's headers tell whether it is square before its pixels are decoded.
        const auto claimed = TPicture::SizeFromHeaders(FileName);
        square = !claimed || claimed->Width == claimed->Height;
        if (square) {
            loaded.LoadFromFile(FileName);
            square = loaded.Width() == loaded.Height();
        }
    } catch (const EColoursLoseValues& refused) {
        whyColoursChangeValues = refused.Message();
    } catch (...) {
        ShowMessage("Unable to open specified file");
        return;
    }
    if (!square) {
        ShowMessage("Picture is not of square dimensions. Torvelle is unable to proceed.");
        return;
    }
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(loaded.Graphic())) {
        whyColoursChangeValues = bitmap->WhyColoursChangeValues();
    }
    if (!whyColoursChangeValues.empty()) {
        ShowMessage(whyColoursChangeValues +
                    " torvelle-cli scrambles it and keeps every stored value.");
        return;
    }
    ShowLoaded(loaded);
    // A run under way, which this load interrupted, must find out before its next column whether
    // the new picture replaces its own (it stops) or its grid failed and put its own back (it goes
    // on): the grid is waited for now.
    if (RunUnderWay) {
        CompleteLoad();
    }
}

// Shows `loaded` with its size and starts building its grid. Whatever fails before the picture is
// shown (pixels that cannot be read from an icon or a metafile, memory for the display copy) must
// not leave a picture on display without its grid: the previous picture, labels and grid come
// back before the failure is reported. A grid that cannot be built is found out later and undone
// the same way (CompleteLoad), so what the form showed is kept until then.
// The pictures are moved, never copied: a copy would hold a third picture in memory at the peak
// of the load and cost a pass over it. The previous picture keeps its bitmap and canvas while it
// waits, so a run interrupted by this load finds them as they were if they come back.
void TForm1::ShowLoaded(TPicture& loaded) {
    auto pending = std::make_unique<PendingLoad>();
    ShownBefore& before = pending->Before;
    before.Picture.TakeFrom(Image1->Picture());
    before.Width = Label4->Caption();
    before.Height = Label5->Caption();
    before.Hint = Edit1->Hint();
    before.Grid = std::move(PixelGrid);
    try {
        Image1->Picture().TakeFrom(loaded);
        const std::int32_t W = Image1->Picture().Width();
        const std::int32_t H = Image1->Picture().Height();
        Label4->SetCaption(IntToStr(W));
        Label5->SetCaption(IntToStr(H));
        const TBitmap& bitmap = Image1->Picture().Bitmap();
        Edit1->SetHint(PeriodHint(W));
        // The grid takes several times the picture's memory and longer than everything before
        // it: the picture is painted first, and the grid's threads do not hold the paint up.
        Image1->Repaint();
        pending->Grid = std::make_unique<TBackgroundGrid>(
            bitmap, [this] { QueueCall([this] { GridFinished(); }); });
    } catch (...) {
        PutBack(before);
        throw;
    }
    Loading = std::move(pending);
}

void TForm1::PutBack(ShownBefore& before) {
    Image1->Picture().TakeFrom(before.Picture);
    Label4->SetCaption(before.Width);
    Label5->SetCaption(before.Height);
    Edit1->SetHint(before.Hint);
    PixelGrid = std::move(before.Grid);
}

void TForm1::CompleteLoad() {
    if (!Loading) {
        return;
    }
    // Taken out first: whatever happens next, this load is over.
    const std::unique_ptr<PendingLoad> pending = std::move(Loading);
    try {
        PixelGrid = pending->Grid->Take();
    } catch (...) {
        PutBack(pending->Before);
        throw;
    }
    // Leaving frees the picture before and its grid, unless a run still holds the grid.
}

// Told from the building thread, through the message loop. A grid that failed is reported as a
// failed command is; one taken meanwhile by a command that needed it leaves nothing to do.
void TForm1::GridFinished() {
    if (Loading && Loading->Grid->Finished()) {
        CompleteLoad();
    }
}

void TForm1::BitBtn3Click(TObject* /*Sender*/) {
    // A run inside a run would move records that the outer run has yet to move from where they
    // stood, and the picture would no longer come back after its period.
    // Run is greyed exactly while a run is under way; a press that still arrives (a programmatic
    // click) starts nothing.
    if (!BitBtn3->Enabled()) {
        return;
    }
    // A run moves the grid's records: the picture's grid must be complete, or the picture before
    // it back.
    CompleteLoad();
    const std::int32_t W = Image1->Picture().Width();
    const std::int32_t H = Image1->Picture().Height();
    const std::int32_t count = StrToInt(Edit1->Text());
    const RunInProgress running(*this);
    ProgressBar1->SetMin(0);
    ProgressBar1->SetMax(W);
    // Before the first load there is no grid and the picture is empty: a run has nothing to do.
    if (PixelGrid) {
        RunOnGrid(PixelGrid, W, H, count);
    }
    ShowMessage("Torvelle completed");
    ProgressBar1->SetPosition(0);
    Edit1->SetText("1");
}

// Run stays greyed while a run is under way, so the user sees why a press does nothing; it comes
// back however the run ends.
TForm1::RunInProgress::RunInProgress(TForm1& form) : form_(form) {
    form_.BitBtn3->SetEnabled(false);
    form_.RunUnderWay = true;
}

TForm1::RunInProgress::~RunInProgress() {
    form_.RunUnderWay = false;
    form_.BitBtn3->SetEnabled(true);
}

// Between two columns the user may load another picture or close the window; the run then stops
// silently after its current column. Holding `grid` keeps the records it is working on alive
// even when the form has already let go of them.
// `grid` is taken by value, never as a reference to `PixelGrid`, which a nested load reassigns.
void TForm1::RunOnGrid(std::shared_ptr<engine::TPixelGrid> grid, std::int32_t W, std::int32_t H,
                       std::int32_t count) {
    // A nested load replaces the picture (and one refused after display puts the previous one
    // back), so the canvas is fetched again after every round of messages instead of being kept
    // for the whole run.
    TCanvas* canvas = &Image1->Canvas();
    // A column's pixels land all over the picture. Written as they come, each waits for its
    // memory in turn; gathered first, each can be fetched while earlier ones are written.
    std::vector<PendingPixel> column;
    column.reserve(static_cast<std::size_t>(std::max(H, 0)));
    const auto write = [&column](std::int32_t x, std::int32_t y, TColor colour) {
        column.push_back({x, y, colour});
    };
    const auto columnDone = [this, &grid, &canvas, &column]() {
        WriteColumn(*canvas, column);
        column.clear();
        ProgressBar1->StepBy(1);
        Application->ProcessMessages();
        if (Application->Terminated() || PixelGrid != grid) {
            ProgressBar1->SetPosition(0);
            throw EAbort();
        }
        canvas = &Image1->Canvas();
        Sleep(1);
    };
    engine::RunToralMap(*grid, W, H, count, write, columnDone);
}

// Writes in order, fetching the memory of a pixel a little ahead of writing it.
void TForm1::WriteColumn(TCanvas& canvas, const std::vector<PendingPixel>& column) {
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < column.size(); ++i) {
        if (i + kAhead < column.size()) {
            canvas.PrefetchPixel(column[i + kAhead].X, column[i + kAhead].Y);
        }
        canvas.SetPixel(column[i].X, column[i].Y, column[i].Colour);
    }
}

void TForm1::Button1Click(TObject* /*Sender*/) {
    // What is saved must be the picture the form goes on showing: one whose grid cannot be built
    // is put back to the picture before it.
    CompleteLoad();
    if (const auto* bitmap = dynamic_cast<const TBitmap*>(Image1->Picture().Graphic())) {
        OfferSavingAs(bitmap->SavedFormat());
    }
    if (!SaveDialog1->Execute()) {
        return;
    }
    Image1->Picture().SaveToFile(SaveDialog1->FileName());
}

// The picture is written in its format whatever the name chosen, so the dialog lists the files of
// that format and names the file for it.
void TForm1::OfferSavingAs(const formats::PictureFormat& format) {
    SaveDialog1->SetFilter(PictureSaveFilter(format));
    SaveDialog1->SetDefaultExt(std::string(format.Extensions().front()));
    SaveDialog1->SetFileName(FileNameFor(SaveDialog1->FileName(), format));
}
