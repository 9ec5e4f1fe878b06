// Files dropped onto a form: which drags the form takes, that it takes them as a copy, and that
// its handler runs after the drop with the names the file system knows.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "platform/widgets/Application.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/StdCtrls.h"
#include "support/Exceptions.h"
#include "tests/platform/support/ApplicationFixture.h"
#include "tests/support/ModalHelpers.h"

namespace {

using Names = std::vector<std::string>;

// Each string goes through QUrl's parser as it stands, so percent escapes and the host part reach
// the form as a real drag would carry them. An empty list is set too, which lets the case without
// URLs use the same path.
std::unique_ptr<QMimeData> UrlsData(const QStringList& urls) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> list;
    for (const QString& url : urls) {
        list.append(QUrl(url));
    }
    data->setUrls(list);
    return data;
}

class FileDropTest : public ApplicationFixture {
  protected:
    // The handler is set after the form is shown and stores one entry per call, so received_ tells
    // how often the handler ran as well as which names it got.
    void SetUp() override {
        ApplicationFixture::SetUp();
        App().CreateForm(form_);
        form_->Show();
        form_->OnDropFiles = [this](TObject* sender, const Names& names) {
            EXPECT_EQ(sender, form_);
            received_.push_back(names);
        };
    }

    // Sends a drag entering `target` (the form's window unless given), as Qt does when the
    // pointer brings one over it; returns the action chosen when a widget took it. Qt hands the
    // drag up from a widget that takes no drops to its parents, as far as the window.
    std::optional<Qt::DropAction> Enter(const QMimeData& data,
                                        Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction,
                                        QWidget* target = nullptr,
                                        Qt::KeyboardModifiers keys = Qt::NoModifier) {
        // A Qt drop event starts out ignored. It counts as accepted only if a widget on the way
        // took it, so an event nobody handled comes back as nullopt.
        QDragEnterEvent event(QPoint(20, 20), offered, &data, Qt::LeftButton, keys);
        QApplication::sendEvent(target != nullptr ? target : form_->Widget(), &event);
        // The action read here is the one the receiver settled on, not the one Qt proposed. With
        // Shift held Qt proposes a move, so a copy in the result shows that the form changed it.
        return event.isAccepted() ? std::optional(event.dropAction()) : std::nullopt;
    }

    // Releases the drag that entered last; Qt gives the drop to the widget that took the drag.
    std::optional<Qt::DropAction> Drop(const QMimeData& data,
                                       Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction,
                                       Qt::KeyboardModifiers keys = Qt::NoModifier) {
        // Enter has to come first. Qt remembers the widget that accepted the entering drag and
        // delivers the drop there, so after a refused Enter this event reaches nobody, stays
        // ignored and gives nullopt.
        QDropEvent event(QPointF(20, 20), offered, &data, Qt::LeftButton, keys);
        QApplication::sendEvent(form_->Widget(), &event);
        return event.isAccepted() ? std::optional(event.dropAction()) : std::nullopt;
    }

    TForm* form_ = nullptr;
    std::vector<Names> received_;
};

// One drag and its expected fate. Taken covers the whole sequence: true means a copy at both steps
// and one handler call, false means a refusal at both steps and no call.
struct DragCase {
    const char* Name;
    QStringList Urls;
    Qt::DropActions Offered;
    bool Taken;
    Qt::KeyboardModifiers Keys = Qt::NoModifier;  // Shift makes Qt propose a move
};

// GoogleTest finds this overload by argument lookup and prints the case name in a failure instead
// of the bytes of the struct.
void PrintTo(const DragCase& value, std::ostream* out) {
    *out << value.Name;
}

class DragOverForm : public FileDropTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragOverForm, TakesLocalFilesOnlyAndAlwaysAsACopy) {
    // Qt passes over a widget that does not accept drops. Without this check the cases that expect
    // a refusal would pass even if the form never looked at the drag.
    ASSERT_TRUE(form_->Widget()->acceptDrops());
    const auto data = UrlsData(GetParam().Urls);

    const auto entered = Enter(*data, GetParam().Offered, nullptr, GetParam().Keys);
    const auto dropped = Drop(*data, GetParam().Offered, GetParam().Keys);
    // The handler is only queued by the drop. The loop must turn before received_ is read, or the
    // empty list in the refused cases would prove nothing.
    App().ProcessMessages();

    if (GetParam().Taken) {
        EXPECT_EQ(entered, Qt::CopyAction);
        EXPECT_EQ(dropped, Qt::CopyAction);
        // One call per drop, not per file: SeveralFiles carries two names and still leaves a
        // single entry.
        EXPECT_EQ(received_.size(), 1u);
    } else {
        EXPECT_EQ(entered, std::nullopt);
        EXPECT_EQ(dropped, std::nullopt);
        EXPECT_TRUE(received_.empty());
    }
}

const Qt::DropActions kCopyOrMove = Qt::CopyAction | Qt::MoveAction;

// Several cases differ from OneFile in one respect, so a failure points at its cause. MoveOnly has
// the same file but no copy on offer; localhost counts as this machine while another host does
// not. In FileAndWebAddress one web address refuses the whole drag, the local file with it,
// instead of being filtered out.
INSTANTIATE_TEST_SUITE_P(
    Drags, DragOverForm,
    ::testing::Values(
        DragCase{"OneFile", {"file:///tmp/a.bmp"}, kCopyOrMove, true},
        DragCase{"OneFileCopyOnly", {"file:///tmp/a.bmp"}, Qt::CopyAction, true},
        DragCase{"OneFileWithShiftForAMove",
                 {"file:///tmp/a.bmp"},
                 kCopyOrMove,
                 true,
                 Qt::ShiftModifier},
        DragCase{"SeveralFiles", {"file:///tmp/a.bmp", "file:///tmp/b.bmp"}, kCopyOrMove, true},
        DragCase{"FileOnLocalhost", {"file://localhost/tmp/a.bmp"}, kCopyOrMove, true},
        DragCase{"MoveOnly", {"file:///tmp/a.bmp"}, Qt::MoveAction, false},
        DragCase{"LinkOnly", {"file:///tmp/a.bmp"}, Qt::LinkAction, false},
        DragCase{"WebAddress", {"https://example.org/a.bmp"}, kCopyOrMove, false},
        DragCase{"FileOnAnotherHost", {"file://server/share/a.bmp"}, kCopyOrMove, false},
        DragCase{"FileAndWebAddress",
                 {"file:///tmp/a.bmp", "https://example.org/b.bmp"},
                 kCopyOrMove,
                 false},
        DragCase{"RelativeFileUrl", {"file:a.bmp"}, kCopyOrMove, false},
        DragCase{"NoUrls", {}, kCopyOrMove, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// The data holds text but no URL list, so even a valid path in it must not be taken for a file.
TEST_F(FileDropTest, PlainTextThatLooksLikeAPathIsRefused) {
    QMimeData data;
    data.setText("/tmp/a.bmp");
    EXPECT_EQ(Enter(data), std::nullopt);
    EXPECT_EQ(Drop(data), std::nullopt);
    App().ProcessMessages();
    EXPECT_TRUE(received_.empty());
}

TEST_F(FileDropTest, DropOnAControlReachesTheForm) {
    auto* label = new TLabel(form_);
    label->SetBounds(10, 10, 100, 20);
    const auto data = UrlsData({"file:///tmp/a.bmp"});
    // The drag enters at the label and has to travel up to the form. It is asserted because the
    // drop that follows has a receiver only if this step was accepted.
    ASSERT_EQ(Enter(*data, Qt::CopyAction | Qt::MoveAction, label->Widget()), Qt::CopyAction);
    ASSERT_EQ(Drop(*data), Qt::CopyAction);
    App().ProcessMessages();
    EXPECT_EQ(received_, std::vector<Names>{{"/tmp/a.bmp"}});
}

TEST_F(FileDropTest, HandlerRunsAfterTheDropWithTheFileSystemNames) {
    const auto data = UrlsData({"file:///tmp/two%20words.bmp", "file:///tmp/caf%C3%A9.bmp",
                                "file://localhost/tmp/100%25.bmp"});
    ASSERT_EQ(Enter(*data), Qt::CopyAction);
    ASSERT_EQ(Drop(*data), Qt::CopyAction);
    // The drag's source is told the drop is over before anything the handler shows.
    EXPECT_TRUE(received_.empty());

    App().ProcessMessages();

    // The three URLs arrive in one call and in their order. %20 becomes a space, %C3%A9 stays as
    // the two UTF-8 bytes of one letter, %25 becomes a plain percent sign, and the localhost host
    // is gone from the path.
    EXPECT_EQ(
        received_,
        (std::vector<Names>{{"/tmp/two words.bmp", "/tmp/caf\xC3\xA9.bmp", "/tmp/100%.bmp"}}));
}

TEST_F(FileDropTest, FormWithoutHandlerTakesNoDrop) {
    // SetUp has already shown the form with a handler in place, so the refusal must follow the
    // present state of OnDropFiles and not the one at the time of showing.
    form_->OnDropFiles = nullptr;
    const auto data = UrlsData({"file:///tmp/a.bmp"});
    EXPECT_EQ(Enter(*data), std::nullopt);
    EXPECT_EQ(Drop(*data), std::nullopt);
}

TEST_F(FileDropTest, HandlerFailureIsReported) {
    form_->OnDropFiles = [](TObject*, const Names&) {
        throw EInvalidOperation("Cannot take these files");
    };
    modal::MessageBoxSeen seen;
    // The answer is arranged before the loop runs, since the report appears inside ProcessMessages
    // and would otherwise wait there for a user.
    auto answer = modal::AcceptMessageBox(&seen);
    const auto data = UrlsData({"file:///tmp/a.bmp"});
    ASSERT_EQ(Enter(*data), Qt::CopyAction);
    ASSERT_EQ(Drop(*data), Qt::CopyAction);

    App().ProcessMessages();

    // Asserted first, because the fields of seen mean something only once a box has come up and
    // been answered.
    ASSERT_TRUE(answer.Done());
    EXPECT_EQ(seen.ObjectName, kErrorReportObjectName);
    // The report ends the message with a full stop that the exception text lacks.
    EXPECT_EQ(seen.Text, "Cannot take these files.");
    EXPECT_EQ(seen.Caption, "Torvelle");
}

TEST_F(FileDropTest, QueuedCallRunsInOrderOnceTheLoopTurns) {
    std::vector<int> calls;
    form_->QueueCall([&] { calls.push_back(1); });
    form_->QueueCall([&] { calls.push_back(2); });
    EXPECT_TRUE(calls.empty());
    App().ProcessMessages();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST_F(FileDropTest, QueuedCallOfAFormThatIsGoneNeverRuns) {
    bool ran = false;
    // Made directly and not through CreateForm, so the test owns the form and can destroy it while
    // its call is still waiting. The call must go with the form, or it would run on behalf of a
    // deleted object.
    auto other = std::make_unique<TForm>();
    other->QueueCall([&] { ran = true; });
    other.reset();
    App().ProcessMessages();
    EXPECT_FALSE(ran);
}

}  // namespace
