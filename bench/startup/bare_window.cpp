// A bare Qt window with as many widgets as the timetable's main window (labels and frames
// laid out by hand), for start-up time and memory beside the real program. Plain Qt only.
//   bare_window [visible widgets] [hidden widgets]
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QWidget>

#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int visible = argc > 1 ? std::atoi(argv[1]) : 210;
    const int hidden = argc > 2 ? std::atoi(argv[2]) : 31;
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(792, 579);
    for (int i = 0; i < visible + hidden; ++i) {
        QWidget* w = nullptr;
        if (i % 3 == 0) {
            auto* frame = new QFrame(&window);
            frame->setFrameShape(QFrame::Panel);
            w = frame;
        } else {
            w = new QLabel(QStringLiteral("Label %1").arg(i), &window);
        }
        w->setGeometry((i % 12) * 84, (i / 12) * 30, 80, 26);
        w->setAutoFillBackground(true);
        if (i >= visible)
            w->hide();
    }
    window.show();
    return app.exec();
}
