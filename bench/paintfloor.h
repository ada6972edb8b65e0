#pragma once
// Plain Qt, none of the project's code: the floor that paints, what a run depends on, and
// a quiet log.
//  - PaintFloor: a bare window of plain QLabels, each given a new caption and the window
//    painted, as many labels as the operation it is set beside had painted.
//  - PaintCount: the paint events Qt delivers, to know that number.
//  - PrintEnvironment: the Qt version, the platform plugin, the style, the fonts and the
//    state of the font cache, so that figures of two machines can be compared.
//  - QuietRepeats: a message Qt repeats (a platform that cannot raise a window) is
//    printed once, with its count at the end.
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QSet>
#include <QStyle>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace paintfloor {

class PaintCount : public QObject {
public:
    static PaintCount& Instance()
    {
        static PaintCount* counter = [] {
            auto* c = new PaintCount;
            qApp->installEventFilter(c);
            return c;
        }();
        return *counter;
    }
    long Count() const { return paints_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints_;
        return false;
    }

private:
    long paints_ = 0;
};

// The paints that run() makes Qt deliver.
template <typename Run>
long PaintsOf(Run run)
{
    PaintCount& counter = PaintCount::Instance();
    const long before = counter.Count();
    run();
    return counter.Count() - before;
}

inline void BM_PaintFloor(benchmark::State& state, int labels, int rounds)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Paint floor"));
    // Placed, not laid out: the floor is the painting, not a layout's work.
    std::vector<QLabel*> all;
    for (int i = 0; i < labels; ++i) {
        auto* label = new QLabel(QStringLiteral("Label %1").arg(i), &window);
        label->setGeometry(10 + 98 * (i % 10), 10 + 24 * (i / 10), 94, 20);
        all.push_back(label);
    }
    window.resize(1000, 700);
    window.show();
    QApplication::processEvents();
    long caption = 0;
    for (auto _ : state) {
        for (int r = 0; r < rounds; ++r) {
            for (QLabel* label : all)
                label->setText(QStringLiteral("Caption %1").arg(++caption));
            QApplication::processEvents();
        }
    }
}

// Registers the floor of that many labels painted that many times an iteration, once, and
// gives its name.
inline std::string RegisterPaintFloor(long labels, int rounds)
{
    static std::map<std::pair<long, int>, std::string> made;
    const auto key = std::make_pair(std::max(1L, labels), rounds);
    auto found = made.find(key);
    if (found != made.end())
        return found->second;
    const std::string name = "BM_PaintFloor/labels:" + std::to_string(key.first) + "/rounds:" + std::to_string(rounds);
    benchmark::RegisterBenchmark(name.c_str(), BM_PaintFloor, int(key.first), rounds)->Unit(benchmark::kMicrosecond);
    made[key] = name;
    return name;
}

inline int CountFiles(const QString& folder, const QStringList& patterns)
{
    return QDir(folder).entryList(patterns, QDir::Files).size();
}

// What the figures depend on besides the code: printed before the benchmarks.
inline void PrintEnvironment(const QWidget* window = nullptr)
{
    std::printf("Qt %s (%s), platform plugin %s, style %s\n", qVersion(),
                QLibraryInfo::isDebugBuild() ? "debug" : "release", qPrintable(QGuiApplication::platformName()),
                qPrintable(QApplication::style()->name()));
    const QFont font = QApplication::font();
    std::printf("default font %s %g pt, resolved to %s; %lld font families known\n", qPrintable(font.family()),
                font.pointSizeF(), qPrintable(QFontInfo(font).family()),
                static_cast<long long>(QFontDatabase::families().size()));
    if (window) {
        QSet<QString> used;
        for (const QWidget* w : window->findChildren<QWidget*>()) {
            const QFontInfo info(w->font());
            used.insert(QStringLiteral("%1 %2 pt%3").arg(info.family()).arg(info.pointSizeF()).arg(info.bold() ? " bold" : ""));
        }
        QStringList list(used.begin(), used.end());
        list.sort();
        std::printf("fonts of the window: %s\n", qPrintable(list.join(QStringLiteral(", "))));
    }
    // Fontconfig's caches: a cold or missing cache makes every start scan the font files.
    const QString home = QDir::homePath();
    for (const QString& folder : {QStringLiteral("/var/cache/fontconfig"), home + QStringLiteral("/.cache/fontconfig")})
        std::printf("font cache %s: %d cache files\n", qPrintable(folder),
                    CountFiles(folder, {QStringLiteral("*.cache-*")}));
    // Fonts installed by hand, beside the system's own.
    for (const QString& folder : {QStringLiteral("/usr/local/share/fonts"), home + QStringLiteral("/.fonts"),
                                  home + QStringLiteral("/.local/share/fonts")})
        if (const int n = CountFiles(folder, {QStringLiteral("*.tt?"), QStringLiteral("*.otf"), QStringLiteral("*.pf?")}))
            std::printf("%d fonts installed by hand in %s\n", n, qPrintable(folder));
    for (const char* name : {"QT_QPA_PLATFORM", "QT_QPA_FONTDIR", "QT_STYLE_OVERRIDE", "QT_SCALE_FACTOR", "FONTCONFIG_FILE"})
        if (const char* value = std::getenv(name))
            std::printf("%s=%s\n", name, value);
    std::fflush(stdout);
}

// Prints each message once; a message repeated is counted, and the counts are printed
// by PrintRepeats.
inline std::map<std::string, long>& Repeats()
{
    static std::map<std::string, long> counts;
    return counts;
}

inline void QuietRepeats()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
        if (Repeats()[message.toStdString()]++ == 0)
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
}

inline void PrintRepeats()
{
    for (const auto& [message, count] : Repeats())
        if (count > 1)
            std::fprintf(stderr, "(\"%s\" %ld times in all)\n", message.c_str(), count);
}

}  // namespace paintfloor
