// Times the real main form offscreen and prints the figures:
//  - a Run of a 1024 x 1024 and a 256 x 256 picture, count 1 and count 10^6, against W x the
//    measured length of one Sleep(1) (the one-millisecond pause per column is the design; the
//    rest should be close to free, target ratio <= 1.15), offscreen and then, where xvfb-run is
//    installed, in a real X server;
//  - Load image of a 2048 x 2048 24-bit BMP (decode, display, grid) and its peak memory per pixel.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include "Application.h"
#include "BmpImage.h"
#include "PaintPacer.h"
#include "Startup.h"
#include "SystemCalls.h"
#include "Unit1.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Processor time of this process so far, in milliseconds: unlike the wall clock it does not
// grow when other programs keep the processors busy.
double ProcessorMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// Answers the form's modal windows as a quick user would: the file dialog with `fileName` (or
// cancels it when empty), a message box at once, noting when it appeared.
class QuickUser {
  public:
    QuickUser() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start(1);
    }
    std::string fileName;
    Clock::time_point lastMessageShown;

  private:
    void Answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) {
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            lastMessageShown = Clock::now();
            std::printf("    (message: %s)\n", box->text().toStdString().c_str());
            box->buttons().front()->click();
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (fileName.empty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(QString::fromStdString(fileName));
            static_cast<QDialog*>(dialog)->accept();
        }
    }
    QTimer timer_;
};

std::string WriteDistinctPicture(const QTemporaryDir& folder, std::int32_t side) {
    bmp::Image picture;
    picture.Width = side;
    picture.Height = side;
    picture.BitsPerPixel = 24;
    picture.Values.resize(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
    for (std::size_t i = 0; i < picture.Values.size(); ++i) {
        picture.Values[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFFu;
    }
    const std::vector<std::uint8_t> bytes = bmp::Encode(picture);
    const std::string path = folder.filePath(QString("picture-%1.bmp").arg(side)).toStdString();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}

double MeanSleepOneMilliseconds() {
    constexpr int kRounds = 500;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kRounds; ++i) {
        Sleep(1);
    }
    return MillisecondsSince(start) / kRounds;
}

// Kilobytes of a "VmXxx:" line of /proc/self/status.
long StatusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return -1;
}

// Starts a fresh peak: the kernel sets VmHWM back to the present resident size.
void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The steps of a load one by one, on the form's own image, to show where its time goes.
void BenchLoadSteps(TForm1& form, const std::string& path) {
    Clock::time_point start = Clock::now();
    TPicture loaded;
    loaded.LoadFromFile(path);
    const double decode = MillisecondsSince(start);

    start = Clock::now();
    form.Image1->Picture().Assign(loaded);
    const double display = MillisecondsSince(start);

    start = Clock::now();
    TCanvas& canvas = form.Image1->Canvas();
    const std::unique_ptr<TPixelGrid> grid = BuildPixelGrid(
        loaded.Width(), loaded.Height(),
        [&canvas](std::int32_t column, std::int32_t row) { return canvas.GetPixel(column, row); });
    const double build = MillisecondsSince(start);

    // The grid reads the picture column by column, as its records are ordered, while the bitmap
    // keeps it row by row. Reading it both ways through the canvas shows what that order costs.
    const auto readAll = [&canvas, &loaded](bool columnByColumn) {
        const Clock::time_point begin = Clock::now();
        TColor sum = 0;
        for (std::int32_t outer = 0; outer < loaded.Width(); ++outer) {
            for (std::int32_t inner = 0; inner < loaded.Height(); ++inner) {
                sum +=
                    columnByColumn ? canvas.GetPixel(outer, inner) : canvas.GetPixel(inner, outer);
            }
        }
        const double elapsed = MillisecondsSince(begin);
        return sum == 1 ? -elapsed : elapsed;  // uses the sum, so the reads cannot be left out
    };
    start = Clock::now();
    const std::unique_ptr<TPixelGrid> blankGrid = BuildPixelGrid(
        loaded.Width(), loaded.Height(), [](std::int32_t, std::int32_t) { return TColor{0}; });
    const double buildBlank = MillisecondsSince(start);
    const double readColumns = readAll(true);
    const double readRows = readAll(false);
    std::printf(
        "  its steps: read and decode the file %.1f ms; copy into the image and its "
        "display %.1f ms; build the grid %.1f ms\n"
        "  every pixel read through the canvas: column by column %.1f ms, row by row "
        "%.1f ms\n"
        "  a grid of one colour, reading no picture: %.1f ms\n",
        decode, display, build, readColumns, readRows, buildBlank);
}

void BenchLoad(TForm1& form, QuickUser& user, const QTemporaryDir& folder) {
    constexpr std::int32_t kSide = 2048;
    const std::string path = WriteDistinctPicture(folder, kSide);

    user.fileName.clear();
    Clock::time_point start = Clock::now();
    form.BitBtn1->Click();
    const double dialogOnly = MillisecondsSince(start);

    user.fileName = path;
    ResetPeakMemory();
    const long residentBefore = StatusKilobytes("VmRSS");
    start = Clock::now();
    const double processorStart = ProcessorMilliseconds();
    form.BitBtn1->Click();
    const double load = MillisecondsSince(start);
    const double loadProcessor = ProcessorMilliseconds() - processorStart;
    const long peak = StatusKilobytes("VmHWM");
    const long residentAfter = StatusKilobytes("VmRSS");
    const double pixels = static_cast<double>(kSide) * kSide;

    std::printf(
        "Load image %dx%d 24-bit BMP: %.1f ms, %.1f ms of processor time (the file "
        "dialog alone: %.1f ms)\n",
        kSide, kSide, load, loadProcessor, dialogOnly);
    std::printf("  peak memory above the start of the load: %.1f MB = %.1f bytes per pixel\n",
                (peak - residentBefore) / 1024.0, (peak - residentBefore) * 1024.0 / pixels);
    std::printf("  kept after the load (picture, display copy, grid): %.1f bytes per pixel\n",
                (residentAfter - residentBefore) * 1024.0 / pixels);
    BenchLoadSteps(form, path);
}

void BenchRun(TForm1& form, QuickUser& user, const QTemporaryDir& folder, double sleepOne) {
    std::printf("Runs on the %s platform, painting at most every %lld ms:\n",
                QGuiApplication::platformName().toStdString().c_str(),
                static_cast<long long>(TPaintPacer::FrameInterval().count()));
    for (const std::int32_t side : {1024, 256}) {
        user.fileName = WriteDistinctPicture(folder, side);
        form.BitBtn1->Click();
        for (const char* count : {"1", "1000000"}) {
            form.Edit1->SetText(count);
            const Clock::time_point start = Clock::now();
            const double processorStart = ProcessorMilliseconds();
            form.BitBtn3->Click();
            const double run =
                std::chrono::duration<double, std::milli>(user.lastMessageShown - start).count();
            const double processor = ProcessorMilliseconds() - processorStart;
            const double floor = side * sleepOne;
            std::printf(
                "Run %dx%d, count %s: %.1f ms until the notice; %d x Sleep(1) = %.1f ms; "
                "ratio %.3f (target <= 1.15)\n"
                "  beyond the pauses: %.3f ms of wall time per column; processor time "
                "%.3f ms per column\n",
                side, side, count, run, side, floor, run / floor, (run - floor) / side,
                processor / side);
        }
    }
}

// The runs once more in a real X server of their own, where every repaint travels to the
// display server: the offscreen platform hides that cost.
void BenchRunUnderXvfb(const char* self) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
        std::printf("(xvfb-run is not installed: no runs under a real X server)\n");
        return;
    }
    const std::string command = std::string("xvfb-run -a -s '-screen 0 1280x1024x24' ") +
                                "env QT_QPA_PLATFORM=xcb '" + self + "' --runs-only";
    std::fflush(stdout);
    if (std::system(command.c_str()) != 0) {
        std::printf("(the runs under Xvfb failed)\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool runsOnly = argc > 1 && std::string(argv[1]) == "--runs-only";
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    TApplication application(argc, argv);
    StartTorvelle();
    Form1->Show();
    Application->ProcessMessages();
    QTemporaryDir folder;
    QuickUser user;

    const double sleepOne = MeanSleepOneMilliseconds();
    std::printf("Sleep(1) lasts %.4f ms on average\n", sleepOne);
    if (!runsOnly) {
        BenchLoad(*Form1, user, folder);
    }
    BenchRun(*Form1, user, folder, sleepOne);
    if (!runsOnly) {
        BenchRunUnderXvfb(QCoreApplication::applicationFilePath().toStdString().c_str());
    }
    return 0;
}
