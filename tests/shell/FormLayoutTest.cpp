// The main form as it comes up: window properties, components in their order, their places,
// captions, tab order and fonts, and the state before any command.
#include <gtest/gtest.h>

#include <QIcon>
#include <QLineEdit>
#include <QWidget>

#include "tests/shell/support/FormFixture.h"

namespace {

// Adds nothing to FormFixture; the tests under this name look at the form as the fixture brings it
// up, without running a command first.
class FormLayout : public FormFixture {};

TEST_F(FormLayout, WindowHasItsCaptionSizeBorderAndIcon) {
    EXPECT_EQ(form->Caption(), "Torvelle");
    EXPECT_EQ(form->Widget()->windowTitle(), QString("Torvelle"));
    // The client area follows from the placements below: the widest controls end at 8 + 353 = 361,
    // leaving 8 pixels on the right, and the progress bar ends at 472 + 21 = 493, leaving 10
    // beneath it.
    EXPECT_EQ(form->ClientWidth(), 369);
    EXPECT_EQ(form->ClientHeight(), 503);
    EXPECT_EQ(form->Left(), 392);
    EXPECT_EQ(form->Top(), 128);
    // Equal minimum and maximum sizes are what keep Qt from letting the window be resized.
    EXPECT_EQ(form->Widget()->minimumSize(), QSize(369, 503));
    EXPECT_EQ(form->Widget()->maximumSize(), QSize(369, 503));
    EXPECT_EQ(form->BorderStyle(), TFormBorderStyle::bsSingle);
    const Qt::WindowFlags flags = form->Widget()->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(form->Color(), clBtnFace);
    EXPECT_EQ(form->Font().Name, "MS Sans Serif");
    EXPECT_EQ(form->Font().Height, -11);
    EXPECT_FALSE(form->Font().Bold);
    EXPECT_EQ(form->Font().Color, clWindowText);
    const QIcon icon = form->Widget()->windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.pixmap(32, 32).size(), QSize(32, 32));
    EXPECT_EQ(Application->MainForm(), form);
}

TEST_F(FormLayout, ComponentsComeInTheirDeclaredOrder) {
    // The two dialogs are components too, though they have no place on the form. Whole lists are
    // compared, so an extra, missing or swapped component fails the test.
    const std::vector<std::string> expected = {
        "Bevel1", "Image1",  "BitBtn1", "BitBtn3", "Edit1",  "OpenDialog1", "SaveDialog1",
        "Label1", "Button1", "Label2",  "Label3",  "Label4", "Label5",      "ProgressBar1"};
    std::vector<std::string> names;
    for (int i = 0; i < form->ComponentCount(); ++i) {
        names.push_back(form->Components(i)->Name());
    }
    EXPECT_EQ(names, expected);
}

struct Placement {
    const char* Name;
    int Left;
    int Top;
    int Width;  // -1: a label, whose width follows its caption
    int Height;
    const char* Caption;  // null: the control has none
    int TabOrder;         // -1: not in the tab order
};

// GoogleTest finds this by argument-dependent lookup and prints the control's name for a failing
// case instead of the struct's raw bytes.
void PrintTo(const Placement& value, std::ostream* out) {
    *out << value.Name;
}

// Null means either that no component has the name or that the one found is not a control, so
// callers must check before using the result.
TControl* ControlNamed(TForm1* form, const std::string& name) {
    for (int i = 0; i < form->ComponentCount(); ++i) {
        if (form->Components(i)->Name() == name) {
            return dynamic_cast<TControl*>(form->Components(i));
        }
    }
    return nullptr;
}

// An edit field has no caption, so its text stands in for one. A control of none of the three
// kinds gives an empty string.
std::string CaptionOf(TControl* control) {
    if (auto* button = dynamic_cast<TButton*>(control)) {
        return button->Caption();
    }
    if (auto* label = dynamic_cast<TLabel*>(control)) {
        return label->Caption();
    }
    if (auto* edit = dynamic_cast<TEdit*>(control)) {
        return edit->Text();
    }
    return "";
}

// FormFixture already is a GoogleTest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class ControlPlacement : public FormFixture, public ::testing::WithParamInterface<Placement> {};

TEST_P(ControlPlacement, SitsWhereTheFormDescriptionPutsIt) {
    const Placement& expected = GetParam();
    TControl* control = ControlNamed(form, expected.Name);
    // An assertion rather than an expectation, because the lines after it dereference the pointer.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Left(), expected.Left);
    EXPECT_EQ(control->Top(), expected.Top);
    if (expected.Width >= 0) {
        EXPECT_EQ(control->Width(), expected.Width);
    }
    EXPECT_EQ(control->Height(), expected.Height);
    // The guard also keeps a null pointer from being compared with a std::string, which is
    // undefined.
    if (expected.Caption != nullptr) {
        EXPECT_EQ(CaptionOf(control), expected.Caption);
    }
    EXPECT_EQ(control->TabOrder(), expected.TabOrder);
    EXPECT_EQ(control->Widget()->parentWidget(), form->Widget());
    // Qt calls a child visible only when its ancestors are shown too, so this needs the form
    // itself to be on show.
    EXPECT_TRUE(control->Widget()->isVisible());
}

// One row for each of the fourteen components except the two dialogs. The control's name becomes
// the test's name, so names must be unique and hold only characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Form1, ControlPlacement,
    ::testing::Values(Placement{"Bevel1", 8, 8, 353, 353, nullptr, -1},
                      Placement{"Image1", 16, 16, 337, 337, nullptr, -1},
                      Placement{"BitBtn1", 8, 368, 113, 41, "Load image", 0},
                      Placement{"BitBtn3", 128, 368, 113, 41, "Run", 1},
                      Placement{"Edit1", 128, 416, 113, 21, "1", 2},
                      Placement{"Label1", 8, 424, -1, 13, "No. of forward iterations", -1},
                      Placement{"Button1", 248, 368, 113, 41, "Save", 3},
                      Placement{"Label2", 8, 448, -1, 13, "Width", -1},
                      Placement{"Label3", 200, 448, -1, 13, "Height", -1},
                      Placement{"Label4", 48, 448, -1, 13, "0", -1},
                      Placement{"Label5", 240, 448, -1, 13, "0", -1},
                      Placement{"ProgressBar1", 8, 472, 353, 21, nullptr, 4}),
    [](const ::testing::TestParamInfo<Placement>& info) { return info.param.Name; });

// Qt's focus chain is a ring that also links widgets Tab does not stop at, so only the four
// expected ones are recorded, in the order met. The walk ends once four are found or it is back at
// BitBtn1; a widget missing from the ring leaves the list short and the comparison fails.
TEST_F(FormLayout, TabKeyVisitsButtonsAndFieldInTabOrder) {
    const std::vector<QWidget*> expected = {form->BitBtn1->Widget(), form->BitBtn3->Widget(),
                                            form->Edit1->Widget(), form->Button1->Widget()};
    std::vector<QWidget*> visited;
    QWidget* widget = form->BitBtn1->Widget();
    do {
        if (std::find(expected.begin(), expected.end(), widget) != expected.end()) {
            visited.push_back(widget);
        }
        widget = widget->nextInFocusChain();
    } while (widget != form->BitBtn1->Widget() && visited.size() < expected.size());
    EXPECT_EQ(visited, expected);
}

TEST_F(FormLayout, CountFieldAloneIsBold) {
    EXPECT_TRUE(form->Edit1->Widget()->font().bold());
    // QFont gives -1 here for a font sized in points, so 11 also shows that the size was set in
    // pixels, matching the form font's height of -11.
    EXPECT_EQ(form->Edit1->Widget()->font().pixelSize(), 11);
    EXPECT_FALSE(form->Label1->Widget()->font().bold());
    EXPECT_FALSE(form->BitBtn1->Widget()->font().bold());
    EXPECT_EQ(form->Label1->Widget()->font().pixelSize(), 11);
}

// The labels size themselves to their text, so a font wider than the designed one would push
// captions into the controls beside them.
TEST_F(FormLayout, LabelsEndBeforeTheControlsBesideThem) {
    // The first column past the control, so touching its neighbour is still allowed: Label1 starts
    // at 8 and Edit1 at 128, which leaves the caption at most 120 pixels.
    const auto right = [](TControl* control) { return control->Left() + control->Width(); };
    EXPECT_LE(right(form->Label1), form->Edit1->Left());
    EXPECT_LE(right(form->Label2), form->Label4->Left());
    EXPECT_LE(right(form->Label3), form->Label5->Left());
}

TEST_F(FormLayout, StartsWithNoPictureAnEmptyBarAndCountOne) {
    EXPECT_TRUE(ShowsNothing());
    EXPECT_TRUE(form->Image1->Center());
    EXPECT_EQ(form->Edit1->Text(), "1");
    EXPECT_EQ(form->ProgressBar1->Min(), 0);
    EXPECT_EQ(form->ProgressBar1->Max(), 100);
    EXPECT_EQ(form->ProgressBar1->Position(), 0);
    // The casts give both dialogs one pointer type, so the same checks run on each through the
    // base class.
    for (TOpenDialog* dialog : {static_cast<TOpenDialog*>(form->OpenDialog1),
                                static_cast<TOpenDialog*>(form->SaveDialog1)}) {
        EXPECT_EQ(dialog->FileName(), "");
        EXPECT_TRUE(dialog->HasOption(TOpenOption::ofHideReadOnly));
        EXPECT_TRUE(dialog->HasOption(TOpenOption::ofEnableSizing));
    }
}

}  // namespace
