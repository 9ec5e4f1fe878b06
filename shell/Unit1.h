#pragma once

#include <memory>

#include "Buttons.h"
#include "ComCtrls.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "PixelGrid.h"
#include "StdCtrls.h"

// The program's one window: the picture, its size, the iteration count, the progress of a run and
// the three commands Load image, Run and Save.
class TForm1 : public TForm {
  public:
    TForm1();

    // Components, created and owned by the form (see Unit1Layout.cpp).
    TBevel* Bevel1 = nullptr;
    TImage* Image1 = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    TBitBtn* BitBtn3 = nullptr;
    TEdit* Edit1 = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;
    TLabel* Label1 = nullptr;
    TButton* Button1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    TProgressBar* ProgressBar1 = nullptr;

    void BitBtn1Click(TObject* Sender);  // Load image
    void BitBtn3Click(TObject* Sender);  // Run
    void Button1Click(TObject* Sender);  // Save

  private:
    void CreateComponents();
    void DisplayWithGrid(const TPicture& loaded);
    void RunOnGrid(std::shared_ptr<TPixelGrid> grid, std::int32_t W, std::int32_t H,
                   std::int32_t count);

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
    bool runInProgress_ = false;

    // The grid of the displayed picture; empty until the first successful load. Shared so that a
    // run keeps the grid it started with alive when a load nested inside it replaces this one.
    std::shared_ptr<TPixelGrid> PixelGrid;
};

extern TForm1* Form1;
