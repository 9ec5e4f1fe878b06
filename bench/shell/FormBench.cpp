// Times the real main form offscreen and prints the figures:
//  - a Run of a 1024 x 1024 and a 256 x 256 picture, count 1 and count 10^6, against W x the
//    measured length of one Sleep(1) (the one-millisecond pause per column is the design; the
//    rest should be close to free, target ratio <= 1.15), offscreen and then, where xvfb-run is
//    installed, in a real X server;
//  - Load image of 2048 x 2048 and 4096 x 4096 24-bit BMP files against a dd-style copy of the
//    same file (target ratio <= 6), its steps (decode, display, grid) and its peak memory per
//    pixel; 8192 x 8192 too, with a run of it, when TORVELLE_BENCH_8192 is set;
//  - in the real X server, the same loads as a person waits for them: from Return in the file
//    dialog until the screen shows the new picture (target ratio <= 4).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include "bench/shell/BenchFiles.h"
#if TORVELLE_BENCH_ON_SCREEN
#include "bench/shell/LoadOnScreen.h"
#endif
#include "platform/widgets/Application.h"
#include "platform/widgets/PaintPacer.h"
#include "platform/widgets/SystemCalls.h"
#include "shell/Startup.h"
#include "shell/Unit1.h"

namespace {

using Clock = BenchClock;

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

    const std::int32_t side = loaded.Width();
    start = Clock::now();
    form.Image1->Picture().TakeFrom(loaded);
    const double display = MillisecondsSince(start);

    start = Clock::now();
    const TBitmap& bitmap = form.Image1->Picture().Bitmap();
    const std::unique_ptr<engine::TPixelGrid> grid = engine::BuildPixelGridByColumns(
        side, side, [&bitmap](std::int32_t first, std::int32_t columns, std::span<TColor> colours) {
            bitmap.ReadColumns(first, columns, colours);
        });
    const double build = MillisecondsSince(start);
    TCanvas& canvas = form.Image1->Canvas();

    // The grid reads the picture column by column, as its records are ordered, while the bitmap
    // keeps it row by row. Reading it both ways through the canvas shows what that order costs.
    const auto readAll = [&canvas, side](bool columnByColumn) {
        const Clock::time_point begin = Clock::now();
        TColor sum = 0;
        for (std::int32_t outer = 0; outer < side; ++outer) {
            for (std::int32_t inner = 0; inner < side; ++inner) {
                sum +=
                    columnByColumn ? canvas.GetPixel(outer, inner) : canvas.GetPixel(inner, outer);
            }
        }
        const double elapsed = MillisecondsSince(begin);
        return sum == 1 ? -elapsed : elapsed;  // uses the sum, so the reads cannot be left out
    };
    start = Clock::now();
    const auto blankGrid = std::make_unique<engine::TPixelGrid>(side, side);
    const double buildBlank = MillisecondsSince(start);
    const double readColumns = readAll(true);
    const double readRows = readAll(false);
    std::printf(
        "  its steps: read and decode the file %.1f ms; move into the image and make its "
        "display copy %.1f ms; build the grid %.1f ms\n"
        "  every pixel read through the canvas: column by column %.1f ms, row by row "
        "%.1f ms\n"
        "  a grid of one colour, reading no picture: %.1f ms\n",
        decode, display, build, readColumns, readRows, buildBlank);
}

// One Load image through the form: its time, and how far resident memory rose above what the
// process held just before.
struct LoadFigures {
    double Milliseconds = 0;       // until the grid a Run needs is complete
    double ShownMilliseconds = 0;  // until the picture is shown, its grid still under way
    double PeakBytes = 0;
};

// The file is opened as a drop or the command line opens it, which is Load image without its
// dialog: the dialog's own time (printed first) is the user's, not the load's.
LoadFigures LoadOnce(TForm1& form, const std::string& path) {
    ResetPeakMemory();
    const long residentBefore = StatusKilobytes("VmRSS");
    const Clock::time_point start = Clock::now();
    form.OpenPictureFiles({path});
    LoadFigures figures;
    figures.ShownMilliseconds = MillisecondsSince(start);
    form.CompleteLoad();
    figures.Milliseconds = MillisecondsSince(start);
    figures.PeakBytes = static_cast<double>(StatusKilobytes("VmHWM") - residentBefore) * 1024.0;
    return figures;
}

// Each measured load starts from a form showing a small picture, so the one before it leaves
// nothing large to free or to keep: the peak is the load's own. The large picture before is kept
// until the small one's load is complete.
void LoadSmallPicture(TForm1& form, QuickUser& user, const std::string& smallPath) {
    user.fileName = smallPath;
    form.BitBtn1->Click();
    form.CompleteLoad();
}

// Loads of a side x side 24-bit picture against copies of its file, taken in turns so that both
// see the same machine; the medians, their ratio and the load's peak memory per pixel.
void BenchLoadAgainstCopy(TForm1& form, QuickUser& user, const QTemporaryDir& folder,
                          std::int32_t side, const std::string& smallPath) {
    constexpr int kRepeats = 5;
    const std::string path = WriteDistinctPicture(folder, side);
    const std::string copyPath = folder.filePath("copy.bmp").toStdString();
    std::vector<double> copies;
    std::vector<double> loads;
    std::vector<double> shown;
    std::vector<double> peaks;
    for (int round = 0; round < kRepeats; ++round) {
        copies.push_back(CopyLikeDdMilliseconds(path, copyPath));
        LoadSmallPicture(form, user, smallPath);
        const LoadFigures figures = LoadOnce(form, path);
        loads.push_back(figures.Milliseconds);
        shown.push_back(figures.ShownMilliseconds);
        peaks.push_back(figures.PeakBytes);
    }
    const double pixels = static_cast<double>(side) * side;
    const double copy = Median(copies);
    const double load = Median(loads);
    std::printf(
        "Load image %dx%d 24-bit BMP (%.1f MB), median of %d: %.1f ms (%.1f to %.1f); "
        "dd-style copy of the file %.1f ms; ratio %.2f (target <= 6)\n",
        side, side, static_cast<double>(std::filesystem::file_size(path)) / 1e6, kRepeats, load,
        *std::min_element(loads.begin(), loads.end()),
        *std::max_element(loads.begin(), loads.end()), copy, load / copy);
    std::printf("  of which until the picture is shown, its grid following: %.1f ms, ratio %.2f\n",
                Median(shown), Median(shown) / copy);
    std::printf("  peak memory of the load: %.1f MB = %.1f bytes per pixel (median)\n",
                Median(peaks) / 1e6, Median(peaks) / pixels);
    BenchLoadSteps(form, path);
}

// 8192 x 8192 takes about 2.5 GB, more than a small machine has to spare: only on request.
void BenchLargestLoad(TForm1& form, QuickUser& user, const QTemporaryDir& folder,
                      const std::string& smallPath) {
    constexpr std::int32_t kSide = 8192;
    const std::string path = WriteDistinctPicture(folder, kSide);
    const double copy = CopyLikeDdMilliseconds(path, folder.filePath("copy.bmp").toStdString());
    LoadSmallPicture(form, user, smallPath);
    const LoadFigures figures = LoadOnce(form, path);
    const double pixels = static_cast<double>(kSide) * kSide;
    std::printf(
        "Load image %dx%d 24-bit BMP: %.1f ms; dd-style copy of the file %.1f ms; ratio %.2f\n"
        "  peak memory of the load: %.1f MB = %.1f bytes per pixel\n",
        kSide, kSide, figures.Milliseconds, copy, figures.Milliseconds / copy,
        figures.PeakBytes / 1e6, figures.PeakBytes / pixels);

    // A run of the loaded picture, its memory counted from before the load.
    form.Edit1->SetText("1");
    const double sleepOne = MeanSleepOneMilliseconds();
    const Clock::time_point start = Clock::now();
    form.BitBtn3->Click();
    const double run =
        std::chrono::duration<double, std::milli>(user.lastMessageShown - start).count();
    const double pauses = kSide * sleepOne;
    std::printf(
        "Run %dx%d, count 1: %.1f s until the notice; %d x Sleep(1) = %.1f s; ratio %.3f\n"
        "  resident during the run: %.1f MB = %.1f bytes per pixel\n",
        kSide, kSide, run / 1000, kSide, pauses / 1000, run / pauses,
        StatusKilobytes("VmRSS") / 1024.0, StatusKilobytes("VmRSS") * 1024.0 / pixels);
    LoadSmallPicture(form, user, smallPath);
    std::filesystem::remove(path);
}

void BenchLoad(TForm1& form, QuickUser& user, const QTemporaryDir& folder) {
    const std::string smallPath = WriteDistinctPicture(folder, 16);
    user.fileName.clear();
    const Clock::time_point start = Clock::now();
    form.BitBtn1->Click();
    std::printf("The file dialog alone, cancelled: %.1f ms\n", MillisecondsSince(start));
    for (const std::int32_t side : {2048, 4096}) {
        BenchLoadAgainstCopy(form, user, folder, side, smallPath);
    }
    if (qEnvironmentVariableIsSet("TORVELLE_BENCH_8192")) {
        BenchLargestLoad(form, user, folder, smallPath);
    } else {
        std::printf(
            "  (TORVELLE_BENCH_8192=1 adds a load and a run of 8192 x 8192, which need about "
            "2.5 GB)\n");
    }
    LoadSmallPicture(form, user, smallPath);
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

// The load as a person waits for it, and the runs once more, in a real X server of its own,
// where every repaint travels to the display server: the offscreen platform hides that cost.
void BenchUnderXvfb(const char* self) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
        std::printf("(xvfb-run is not installed: no load or runs in a real X server)\n");
        return;
    }
    const std::string command = std::string("xvfb-run -a -s '-screen 0 1280x1024x24' ") +
                                "env QT_QPA_PLATFORM=xcb '" + self + "' --in-x-server";
    std::fflush(stdout);
    if (std::system(command.c_str()) != 0) {
        std::printf("(the figures in the X server failed)\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool inXServer = argc > 1 && std::string(argv[1]) == "--in-x-server";
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    TApplication application(argc, argv);
    StartTorvelle();
    Form1->Show();
    Application->ProcessMessages();
    QTemporaryDir folder;

    const double sleepOne = MeanSleepOneMilliseconds();
    std::printf("Sleep(1) lasts %.4f ms on average\n", sleepOne);
    // Before the quick user, who would answer the dialog at once: here a person types.
    if (inXServer) {
#if TORVELLE_BENCH_ON_SCREEN
        BenchLoadOnScreen(*Form1, folder);
#else
        std::printf("(built without libxcb: no load as a person waits for it)\n");
#endif
    }
    QuickUser user;
    if (!inXServer) {
        BenchLoad(*Form1, user, folder);
    }
    BenchRun(*Form1, user, folder, sleepOne);
    if (!inXServer) {
        BenchUnderXvfb(QCoreApplication::applicationFilePath().toStdString().c_str());
    }
    return 0;
}
