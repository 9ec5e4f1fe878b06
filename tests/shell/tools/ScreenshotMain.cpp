// Draws the picture of the main window that the README shows: a picture loaded and a run half
// way through its columns. Usage: shell_screenshot <output.png>
#include <cstdio>
#include <string>

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include "formats/bmp/BmpImage.h"
#include "platform/widgets/Application.h"
#include "shell/Startup.h"
#include "shell/Unit1.h"
#include "tests/shell/support/TestPictures.h"
#include "tests/support/ModalAnswerer.h"

namespace {

// Something the eye can follow as it is scrambled: soft colours, rings and the program's name.
bmp::Image DemoPicture(int side) {
    QImage drawing(side, side, QImage::Format_RGB32);
    QPainter painter(&drawing);
    QLinearGradient background(0, 0, side, side);
    background.setColorAt(0, QColor(40, 90, 160));
    background.setColorAt(1, QColor(240, 170, 60));
    painter.fillRect(drawing.rect(), background);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int ring = 0; ring < 5; ++ring) {
        painter.setPen(QPen(QColor::fromHsv(ring * 60, 200, 255), 6));
        const int inset = 20 + ring * 22;
        painter.drawEllipse(inset, inset, side - 2 * inset, side - 2 * inset);
    }
    painter.setPen(Qt::white);
    painter.setFont(QFont("DejaVu Sans", side / 9, QFont::Bold));
    painter.drawText(drawing.rect(), Qt::AlignCenter, "Torvelle");
    painter.end();

    bmp::Image picture;
    picture.Width = side;
    picture.Height = side;
    picture.BitsPerPixel = 24;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            picture.Values.push_back(drawing.pixel(x, y) & 0xFFFFFFu);
        }
    }
    return picture;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.png>\n", argv[0]);
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    TApplication application(argc, argv);
    StartTorvelle();
    Form1->Show();
    ModalAnswerer user;
    QTemporaryDir folder;

    constexpr int kSide = 300;
    const std::string path = folder.filePath("demo.bmp").toStdString();
    testpictures::WriteBmp(path, DemoPicture(kSide));
    user.ChooseFile(path);
    Form1->BitBtn1->Click();

    // Half way through the run's columns, take the picture and close the window, which stops
    // the run.
    bool saved = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!saved && Form1->ProgressBar1->Position() >= kSide / 2) {
            saved = Form1->Widget()->grab().save(output);
            Form1->Close();
        }
    });
    watch.start(1);
    Form1->Edit1->SetText("3");
    Form1->BitBtn3->Click();
    if (!saved) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
