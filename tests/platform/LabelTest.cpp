/*
 * Checks that a label's width is ruled by its caption and font while its place and height stay as
 * given. Each test starts with a fresh form holding one label captioned "0". Expected widths are
 * measured with the label widget's own font metrics at the moment of the check, so they hold on
 * any platform font.
 */
#include <string>

#include <gtest/gtest.h>

#include <QFontMetrics>

#include "platform/widgets/Forms.h"
#include "platform/widgets/StdCtrls.h"

namespace {

int TextWidth(const TLabel& label, const std::string& text) {
    return label.Widget()->fontMetrics().horizontalAdvance(QString::fromStdString(text));
}

class LabelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        label_ = new TLabel(&form_);
        label_->SetBounds(48, 448, 6, 13);
        label_->SetCaption("0");
    }

    TForm form_;
    TLabel* label_ = nullptr;
};

TEST_F(LabelTest, WidthFollowsTheCaption) {
    EXPECT_EQ(label_->Width(), TextWidth(*label_, "0"));
    label_->SetCaption("2048");
    EXPECT_EQ(label_->Width(), TextWidth(*label_, "2048"));
    EXPECT_GT(label_->Width(), TextWidth(*label_, "0"));
    label_->SetCaption("7");
    EXPECT_EQ(label_->Width(), TextWidth(*label_, "7"));
}

TEST_F(LabelTest, PlaceAndHeightStayAsSet) {
    label_->SetCaption("65536");
    EXPECT_EQ(label_->Left(), 48);
    EXPECT_EQ(label_->Top(), 448);
    EXPECT_EQ(label_->Height(), 13);
    EXPECT_EQ(label_->Caption(), "65536");
}

TEST_F(LabelTest, SetBoundsCannotMakeItNarrowerThanItsText) {
    label_->SetCaption("No. of forward iterations");
    label_->SetBounds(8, 424, 2, 13);
    EXPECT_EQ(label_->Width(), TextWidth(*label_, "No. of forward iterations"));
}

TEST_F(LabelTest, FollowsTheFormsFontWhenItChanges) {
    label_->SetCaption("Height");
    // Measured before the font changes: the equality below would also hold if the new font never
    // reached the label, since TextWidth asks the same widget. Only the growth shows that it did.
    const int before = label_->Width();
    form_.SetFont(TFont{"Sans", -30, true, clWindowText});
    EXPECT_EQ(label_->Width(), TextWidth(*label_, "Height"));
    EXPECT_GT(label_->Width(), before);
}

}  // namespace
