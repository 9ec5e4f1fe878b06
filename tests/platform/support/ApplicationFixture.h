#pragma once

// A TApplication for one test, titled as the program titles it, over the test program's own
// QApplication.

#include <memory>

#include <gtest/gtest.h>

#include "platform/widgets/Application.h"

class ApplicationFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        application_ = std::make_unique<TApplication>(argc_, argv_);
        application_->Initialize();
        application_->SetTitle("Torvelle");
    }
    void TearDown() override { application_.reset(); }

    TApplication& App() { return *application_; }

  private:
    int argc_ = 1;
    char name_[16] = "platform_test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<TApplication> application_;
};
