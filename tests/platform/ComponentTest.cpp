/*
 * Checks how components own one another and how visual controls map onto Qt widgets. The ownership
 * tests delete owners or owned components, then look at a destruction log, at the owner's
 * remaining components, or at guarded widget pointers. The later tests build a form with a few
 * controls and compare what the components report with the state of the QWidget behind them. Forms
 * stand on the stack or are deleted by hand, while controls made with new are left to their owner.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QPointer>
#include <QWidget>

#include "platform/widgets/Buttons.h"
#include "platform/widgets/Classes.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/ExtCtrls.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/StdCtrls.h"

namespace {

// Records its destruction in a shared log.
class Tracked : public TComponent {
  public:
    Tracked(TComponent* owner, std::string name, std::vector<std::string>& log)
        : TComponent(owner), log_(log) {
        SetName(std::move(name));
    }
    // Name() is still valid here because the TComponent part is destroyed only after this body has
    // run.
    ~Tracked() override { log_.push_back(Name()); }

  private:
    // A reference, so the log must outlive each Tracked; the tests declare it before the owner for
    // that reason.
    std::vector<std::string>& log_;
};

TEST(ComponentTest, OwnerDeletesWhatItOwnsNewestFirst) {
    std::vector<std::string> log;
    {
        TComponent owner(nullptr);
        new Tracked(&owner, "first", log);
        auto* second = new Tracked(&owner, "second", log);
        new Tracked(second, "grandchild", log);
        EXPECT_EQ(owner.ComponentCount(), 2);
    }
    // Newest first makes "second" go before "first". Its own destructor body logs before its base
    // part deletes "grandchild", so an owner is logged ahead of what it owns.
    EXPECT_EQ(log, (std::vector<std::string>{"second", "grandchild", "first"}));
}

TEST(ComponentTest, DeletedComponentLeavesItsOwner) {
    std::vector<std::string> log;
    TComponent owner(nullptr);
    auto* gone = new Tracked(&owner, "gone", log);
    new Tracked(&owner, "kept", log);
    // The owner must drop its entry here, or it would delete the same object again at the end of
    // the test.
    delete gone;
    ASSERT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.Components(0)->Name(), "kept");
}

TEST(ComponentTest, ControlsSitInTheFormAndGoWithIt) {
    auto* form = new TForm;
    auto* label = new TLabel(form);
    auto* image = new TImage(form);
    auto* bar = new TProgressBar(form);
    EXPECT_EQ(label->Widget()->parentWidget(), form->Widget());
    EXPECT_EQ(image->Widget()->parentWidget(), form->Widget());
    // QPointer turns null when its widget is destroyed, so the checks after the delete never touch
    // a dangling pointer.
    QPointer<QWidget> labelWidget = label->Widget();
    QPointer<QWidget> barWidget = bar->Widget();
    QPointer<QWidget> window = form->Widget();
    delete form;
    EXPECT_TRUE(labelWidget.isNull());
    EXPECT_TRUE(barWidget.isNull());
    EXPECT_TRUE(window.isNull());
}

TEST(ComponentTest, ControlAddedToAShownFormIsShown) {
    TForm form;
    form.Show();
    auto* button = new TButton(&form);
    // Qt leaves a child hidden if it is added to a parent already on screen, so the control has to
    // be shown explicitly.
    EXPECT_TRUE(button->Widget()->isVisible());
    EXPECT_TRUE(button->Visible());
}

TEST(ComponentTest, BoundsArePlacesInTheClientArea) {
    TForm form;
    auto* button = new TBitBtn(&form);
    button->SetBounds(8, 368, 113, 41);
    EXPECT_EQ(button->Left(), 8);
    EXPECT_EQ(button->Top(), 368);
    EXPECT_EQ(button->Width(), 113);
    EXPECT_EQ(button->Height(), 41);
    button->SetCaption("Load image");
    EXPECT_EQ(button->Caption(), "Load image");
}

TEST(ComponentTest, TabOrderChainsTheControlsByNumber) {
    TForm form;
    auto* load = new TBitBtn(&form);
    auto* run = new TBitBtn(&form);
    auto* edit = new TEdit(&form);
    auto* save = new TButton(&form);
    // Given out of creation order, as a form description may.
    save->SetTabOrder(3);
    run->SetTabOrder(1);
    edit->SetTabOrder(2);
    load->SetTabOrder(0);
    EXPECT_EQ(load->Widget()->nextInFocusChain(), run->Widget());
    EXPECT_EQ(run->Widget()->nextInFocusChain(), edit->Widget());
    EXPECT_EQ(edit->Widget()->nextInFocusChain(), save->Widget());
}

TEST(ComponentTest, EditTextRoundTrips) {
    TForm form;
    auto* edit = new TEdit(&form);
    edit->SetText("1");
    EXPECT_EQ(edit->Text(), "1");
    edit->SetText(" 25");
    EXPECT_EQ(edit->Text(), " 25");
}

}  // namespace
