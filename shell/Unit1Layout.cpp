#include "shell/Unit1Layout.h"

#include <stdexcept>
#include <type_traits>

#include "platform/graphics/PictureFilters.h"

namespace {

const TFont kFormFont{"MS Sans Serif", -11, false, clWindowText};
const TFont kCountFont{"MS Sans Serif", -11, true, clWindowText};

struct Bounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// One component of the description. A dialog has no place; a component without a caption has
// null, one outside the tab order -1.
struct ComponentRow {
    void (*Create)(TForm& form, TForm1Components& components, const ComponentRow& row);
    const char* Name;
    Bounds Place;
    const char* Caption;
    int TabOrder;
};

// What a component of each kind is given beyond its name, place, caption and tab order.
void SetUp(TComponent& /*component*/) {}
void SetUp(TImage& image) {
    image.SetCenter(true);
}
void SetUp(TEdit& edit) {
    edit.SetFont(kCountFont);
}
void SetUp(TProgressBar& bar) {
    bar.SetMin(0);
    bar.SetMax(100);
    bar.SetPosition(0);
}
void SetUp(TOpenDialog& dialog) {
    dialog.SetOptions({TOpenOption::ofHideReadOnly, TOpenOption::ofEnableSizing});
    dialog.SetFilter(PictureOpenFilter());
}
// Its filter and extension follow the picture shown, set as Save opens it.
void SetUp(TSaveDialog& dialog) {
    dialog.SetOptions({TOpenOption::ofHideReadOnly, TOpenOption::ofEnableSizing});
}

void ShowCaption(TButton& button, const char* caption) {
    button.SetCaption(caption);
}
void ShowCaption(TLabel& label, const char* caption) {
    label.SetCaption(caption);
}
void ShowCaption(TEdit& edit, const char* text) {
    edit.SetText(text);
}
void ShowCaption(TComponent& component, const char* /*caption*/) {
    throw std::logic_error("the form description gives " + component.Name() +
                           " a caption, which it cannot show");
}

// Creates the component `Member` points to, on `form`, as `row` describes it.
template <auto Member>
void Create(TForm& form, TForm1Components& components, const ComponentRow& row) {
    using Kind = std::remove_pointer_t<std::remove_reference_t<decltype(components.*Member)>>;
    constexpr bool isControl = std::is_base_of_v<TControl, Kind>;
    auto* component = new Kind(&form);
    components.*Member = component;
    component->SetName(row.Name);
    if constexpr (isControl) {
        component->SetBounds(row.Place.Left, row.Place.Top, row.Place.Width, row.Place.Height);
    }
    SetUp(*component);
    if (row.Caption != nullptr) {
        ShowCaption(*component, row.Caption);
    }
    if constexpr (isControl) {
        if (row.TabOrder >= 0) {
            component->SetTabOrder(row.TabOrder);
        }
    }
}

using C = TForm1Components;
constexpr Bounds kNoPlace{};

// In the order the form declares them, which is also the order of their components list.
const ComponentRow kComponents[] = {
    {Create<&C::Bevel1>, "Bevel1", {8, 8, 353, 353}, nullptr, -1},
    {Create<&C::Image1>, "Image1", {16, 16, 337, 337}, nullptr, -1},
    {Create<&C::BitBtn1>, "BitBtn1", {8, 368, 113, 41}, "Load image", 0},
    {Create<&C::BitBtn3>, "BitBtn3", {128, 368, 113, 41}, "Run", 1},
    {Create<&C::Edit1>, "Edit1", {128, 416, 113, 21}, "1", 2},
    {Create<&C::OpenDialog1>, "OpenDialog1", kNoPlace, nullptr, -1},
    {Create<&C::SaveDialog1>, "SaveDialog1", kNoPlace, nullptr, -1},
    {Create<&C::Label1>, "Label1", {8, 424, 112, 13}, "No. of forward iterations", -1},
    {Create<&C::Button1>, "Button1", {248, 368, 113, 41}, "Save", 3},
    {Create<&C::Label2>, "Label2", {8, 448, 28, 13}, "Width", -1},
    {Create<&C::Label3>, "Label3", {200, 448, 31, 13}, "Height", -1},
    {Create<&C::Label4>, "Label4", {48, 448, 6, 13}, "0", -1},
    {Create<&C::Label5>, "Label5", {240, 448, 6, 13}, "0", -1},
    {Create<&C::ProgressBar1>, "ProgressBar1", {8, 472, 353, 21}, nullptr, 4},
};

void DescribeWindow(TForm& form) {
    form.SetName("Form1");
    form.SetPosition(392, 128);
    form.SetBorderStyle(TFormBorderStyle::bsSingle);
    form.SetBorderIcons({TBorderIcon::biSystemMenu, TBorderIcon::biMinimize});
    form.SetCaption("Torvelle");
    form.SetClientSize(369, 503);
    form.SetColor(clBtnFace);
    form.SetIcon(":/torvelle/torvelle-32.png");
}

}  // namespace

void LayOutForm1(TForm& form, TForm1Components& components) {
    DescribeWindow(form);
    for (const ComponentRow& row : kComponents) {
        row.Create(form, components, row);
    }
    // The form's font goes on last: a label measures its caption whenever its font changes, and
    // a label placed on a form that already has a font would be asked to do that before it is
    // fully built. The count field keeps its own bold font.
    form.SetFont(kFormFont);
}
