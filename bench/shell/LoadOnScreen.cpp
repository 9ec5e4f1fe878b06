#include "bench/shell/LoadOnScreen.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include "bench/shell/BenchFiles.h"
#include "bench/shell/ScreenColour.h"
#include "shell/Unit1.h"

namespace {

using namespace std::chrono_literals;

constexpr int kRounds = 5;
// Long enough for the screen to show what the program last drew, and for the file dialog to
// have listed its folder, as it has by the time a person has typed a name.
constexpr auto kSettle = 300ms;
constexpr auto kGiveUp = 20s;

void ProcessEventsFor(std::chrono::milliseconds span) {
    const BenchClock::time_point end = BenchClock::now() + span;
    while (BenchClock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(1ms);
    }
}

// Runs the message loop until the form's load, if one is under way, is complete.
void WaitForLoad(TForm1& form) {
    const BenchClock::time_point giveUp = BenchClock::now() + kGiveUp;
    while (form.LoadInProgress() && BenchClock::now() < giveUp) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(1ms);
    }
}

// A point of the screen in the middle of the picture area and the colour the form shows there.
struct WatchedPoint {
    int X = 0;
    int Y = 0;
    std::uint32_t Colour = 0;
};

// Where the picture area's middle is on the screen and which pixel of the picture the image
// control draws there (it centres the picture, so a larger one shows its middle part).
WatchedPoint PictureCentre(TForm1& form) {
    const QWidget* view = form.Image1->Widget();
    const QImage& display = form.Image1->DisplayImage();
    const QPoint centre(view->width() / 2, view->height() / 2);
    const QPoint origin((view->width() - display.width()) / 2,
                        (view->height() - display.height()) / 2);
    const QPoint onScreen = view->mapToGlobal(centre);
    return {onScreen.x(), onScreen.y(), display.pixel(centre - origin) & 0xFFFFFFu};
}

// Types a file's name into the open dialog once it has been on screen a while and presses Return
// in it, as a person would, starting the watch for the new picture at that moment. Notices are
// dismissed and counted as failures.
class Typist {
  public:
    Typist(std::string fileName, WatchedPoint point)
        : fileName_(std::move(fileName)), point_(point) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start(1);
    }

    BenchClock::time_point returnPressed;
    std::unique_ptr<ScreenColourWatch> watch;
    bool failed = false;

  private:
    void Look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) {
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            std::printf("    (message: %s)\n", box->text().toStdString().c_str());
            failed = true;
            box->buttons().front()->click();
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr || watch) {
            return;
        }
        if (!dialogSeen_) {
            dialogSeen_ = BenchClock::now();
            return;
        }
        if (BenchClock::now() - *dialogSeen_ < kSettle) {
            return;
        }
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (name == nullptr) {
            failed = true;
            dialog->reject();
            return;
        }
        name->setText(QString::fromStdString(fileName_));
        watch = std::make_unique<ScreenColourWatch>(point_.X, point_.Y, point_.Colour);
        returnPressed = BenchClock::now();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r");
        QCoreApplication::sendEvent(name, &press);
        QCoreApplication::sendEvent(name, &release);
    }

    std::string fileName_;
    WatchedPoint point_;
    std::optional<BenchClock::time_point> dialogSeen_;
    QTimer timer_;
};

struct DialogLoad {
    double Shown = 0;     // from Return until the screen shows the new picture
    double Complete = 0;  // from Return until its grid is complete and a Run can start at once
};

// One Load image through the dialog, or nothing when the new picture never showed.
std::optional<DialogLoad> LoadThroughDialog(TForm1& form, const std::string& path,
                                            WatchedPoint point) {
    Typist typist(std::filesystem::path(path).filename().string(), point);
    form.BitBtn1->Click();
    const BenchClock::time_point giveUp = BenchClock::now() + kGiveUp;
    while (!typist.failed && BenchClock::now() < giveUp &&
           !(typist.watch && (typist.watch->Seen() || typist.watch->Failed()))) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(1ms);
    }
    if (typist.failed || !typist.watch || !typist.watch->Seen()) {
        return std::nullopt;
    }
    WaitForLoad(form);
    return DialogLoad{MillisecondsBetween(typist.returnPressed, *typist.watch->Seen()),
                      MillisecondsSince(typist.returnPressed)};
}

// Shows `path` without the dialog (as a drop opens it) and waits until the screen shows it and
// its grid is complete, so that nothing of this load is left to slow down the next.
void ShowSettled(TForm1& form, const std::string& path) {
    form.OpenPictureFiles({path});
    WaitForLoad(form);
    ProcessEventsFor(kSettle);
}

struct Case {
    const char* Before;  // what the form shows when the dialog opens
    std::string BeforePath;
};

void BenchOneCase(TForm1& form, const QTemporaryDir& folder, const std::string& path,
                  const Case& before, WatchedPoint point) {
    ScreenColourReader screen;
    const std::string copyPath = folder.filePath("copy.bmp").toStdString();
    std::vector<double> copies;
    std::vector<double> loads;
    std::vector<double> completes;
    for (int round = 0; round < kRounds; ++round) {
        copies.push_back(CopyLikeDdMilliseconds(path, copyPath));
        ShowSettled(form, before.BeforePath);
        if (screen.ColourAt(point.X, point.Y) == point.Colour) {
            std::printf("    (the picture before shows the same colour: no figure)\n");
            return;
        }
        const std::optional<DialogLoad> load = LoadThroughDialog(form, path, point);
        if (!load) {
            std::printf("    (the new picture never showed on the screen)\n");
            return;
        }
        loads.push_back(load->Shown);
        completes.push_back(load->Complete);
        ProcessEventsFor(kSettle);
    }
    const double copy = Median(copies);
    const double load = Median(loads);
    std::printf(
        "  over %s: median of %d %.1f ms (%.1f to %.1f); dd-style copy of the file %.1f ms; "
        "ratio %.2f (target <= 4)\n"
        "    its grid complete, a Run starting at once: %.1f ms, ratio %.2f\n",
        before.Before, kRounds, load, *std::min_element(loads.begin(), loads.end()),
        *std::max_element(loads.begin(), loads.end()), copy, load / copy, Median(completes),
        Median(completes) / copy);
}

}  // namespace

void BenchLoadOnScreen(TForm1& form, const QTemporaryDir& folder) {
    std::printf(
        "Load image as a person waits, on the %s platform: from Return in the file dialog until "
        "the middle of the picture area shows the new picture on the X server's screen (read "
        "back every %lld us); load average %s\n",
        QGuiApplication::platformName().toStdString().c_str(),
        static_cast<long long>(ScreenColourWatch::kInterval.count()), LoadAverage().c_str());
    const std::string smallPath = WriteDistinctPicture(folder, 16);
    for (const std::int32_t side : {2048, 4096}) {
        const std::string path = WriteDistinctPicture(folder, side);
        const std::string otherPath = WriteDistinctPicture(folder, side, 1);
        ShowSettled(form, path);
        const WatchedPoint point = PictureCentre(form);
        if (ScreenColourReader().ColourAt(point.X, point.Y) != point.Colour) {
            std::printf("  (the screen does not show the picture where the form draws it)\n");
            return;
        }
        std::printf("%dx%d 24-bit BMP (%.1f MB):\n", side, side,
                    static_cast<double>(std::filesystem::file_size(path)) / 1e6);
        BenchOneCase(form, folder, path, {"a 16x16 picture", smallPath}, point);
        BenchOneCase(form, folder, path, {"another picture of the same size", otherPath}, point);
        ShowSettled(form, smallPath);
        std::filesystem::remove(path);
        std::filesystem::remove(otherPath);
    }
    std::printf("  load average after: %s\n", LoadAverage().c_str());
}
