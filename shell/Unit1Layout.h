#pragma once

#include "platform/widgets/Buttons.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/StdCtrls.h"

// The components of the main window, in the order its description creates them; the form owns
// them.
struct TForm1Components {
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
};

// The form description of the main window: gives `form` its place, border, caption, size,
// colour, icon and font, and creates every component into `components` with its place, caption,
// tab order and font. It sets no event handler: the form wires its own.
void LayOutForm1(TForm& form, TForm1Components& components);
