// The form description of TForm1: every component with its place, size, caption, tab order and
// font, in the order the form declares them.
#include "shell/Unit1.h"

namespace {

const TFont kFormFont{"MS Sans Serif", -11, false, clWindowText};
const TFont kCountFont{"MS Sans Serif", -11, true, clWindowText};

template <class TControlClass>
TControlClass* Place(TForm1* form, const char* name, int left, int top, int width, int height) {
    auto* control = new TControlClass(form);
    control->SetName(name);
    control->SetBounds(left, top, width, height);
    return control;
}

template <class TDialogClass>
TDialogClass* CreateFileDialog(TForm1* form, const char* name) {
    auto* dialog = new TDialogClass(form);
    dialog->SetName(name);
    dialog->SetOptions({TOpenOption::ofHideReadOnly, TOpenOption::ofEnableSizing});
    return dialog;
}

}  // namespace

void TForm1::CreateComponents() {
    SetName("Form1");
    SetPosition(392, 128);
    SetBorderStyle(TFormBorderStyle::bsSingle);
    SetBorderIcons({TBorderIcon::biSystemMenu, TBorderIcon::biMinimize});
    SetCaption("Torvelle");
    SetClientSize(369, 503);
    SetColor(clBtnFace);
    SetIcon(":/torvelle/torvelle-32.png");
    OnDropFiles = [this](TObject* sender, const std::vector<std::string>& fileNames) {
        FormDropFiles(sender, fileNames);
    };

    Bevel1 = Place<TBevel>(this, "Bevel1", 8, 8, 353, 353);

    Image1 = Place<TImage>(this, "Image1", 16, 16, 337, 337);
    Image1->SetCenter(true);

    BitBtn1 = Place<TBitBtn>(this, "BitBtn1", 8, 368, 113, 41);
    BitBtn1->SetCaption("Load image");
    BitBtn1->SetTabOrder(0);
    BitBtn1->OnClick = [this](TObject* sender) { BitBtn1Click(sender); };

    BitBtn3 = Place<TBitBtn>(this, "BitBtn3", 128, 368, 113, 41);
    BitBtn3->SetCaption("Run");
    BitBtn3->SetTabOrder(1);
    BitBtn3->OnClick = [this](TObject* sender) { BitBtn3Click(sender); };

    Edit1 = Place<TEdit>(this, "Edit1", 128, 416, 113, 21);
    Edit1->SetFont(kCountFont);
    Edit1->SetText("1");
    Edit1->SetTabOrder(2);

    OpenDialog1 = CreateFileDialog<TOpenDialog>(this, "OpenDialog1");
    SaveDialog1 = CreateFileDialog<TSaveDialog>(this, "SaveDialog1");

    Label1 = Place<TLabel>(this, "Label1", 8, 424, 112, 13);
    Label1->SetCaption("No. of forward iterations");

    Button1 = Place<TButton>(this, "Button1", 248, 368, 113, 41);
    Button1->SetCaption("Save");
    Button1->SetTabOrder(3);
    Button1->OnClick = [this](TObject* sender) { Button1Click(sender); };

    Label2 = Place<TLabel>(this, "Label2", 8, 448, 28, 13);
    Label2->SetCaption("Width");

    Label3 = Place<TLabel>(this, "Label3", 200, 448, 31, 13);
    Label3->SetCaption("Height");

    Label4 = Place<TLabel>(this, "Label4", 48, 448, 6, 13);
    Label4->SetCaption("0");

    Label5 = Place<TLabel>(this, "Label5", 240, 448, 6, 13);
    Label5->SetCaption("0");

    ProgressBar1 = Place<TProgressBar>(this, "ProgressBar1", 8, 472, 353, 21);
    ProgressBar1->SetMin(0);
    ProgressBar1->SetMax(100);
    ProgressBar1->SetPosition(0);
    ProgressBar1->SetTabOrder(4);

    // The form's font goes on last: a label measures its caption whenever its font changes, and
    // a label placed on a form that already has a font would be asked to do that before it is
    // fully built. The count field keeps its own bold font.
    SetFont(kFormFont);
}
