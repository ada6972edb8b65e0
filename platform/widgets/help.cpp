/*
 * WinHelp either passes each help command to a recorder seam or loads an HTML help file into one
 * help window. That window is built on first use, and because it is held by a QPointer it is
 * rebuilt if it has been deleted. findHelpFile falls back to a single case-insensitive name match
 * in the file's folder. A seam reset clears the recorder.
 */
#include "platform/widgets/help.h"

#include "platform/core/seams.h"
#include "platform/widgets/msgbox.h"
#include "platform/widgets/types.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <utility>

namespace {

HelpRecorder& helpRecorder()
{
    static HelpRecorder recorder;
    return recorder;
}

QPointer<QWidget>& helpWindow()
{
    static QPointer<QWidget> window;
    return window;
}

QTextBrowser* ensureViewer()
{
    if (!helpWindow()) {
        auto* window = new QWidget(nullptr, Qt::Window);
        // The help window is not counted when Qt decides whether the last window has closed.
        window->setAttribute(Qt::WA_QuitOnClose, false);
        window->setWindowTitle(QStringLiteral("Help"));
        window->resize(640, 560);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* viewer = new QTextBrowser(window);
        viewer->setOpenExternalLinks(true);
        layout->addWidget(viewer);
        helpWindow() = window;
    }
    // The window holds exactly one QTextBrowser, which findChild returns.
    return helpWindow()->findChild<QTextBrowser*>();
}

// The help file as named, or the one file of its folder whose name differs only in
// letter case: a program may name "TIMETABLE1.HTML" for the installed "TIMETABLE1.html".
QString findHelpFile(const QString& file)
{
    // An empty name or an existing file is returned unchanged.
    if (file.isEmpty() || QFileInfo(file).isFile())
        return file;
    const QFileInfo info(file);
    const QStringList matches =
        QDir(info.absolutePath()).entryList(QStringList{info.fileName()}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    // With no match or several matches, the name is returned as given, and WinHelp then reports it
    // as missing.
    return matches.size() == 1 ? QDir(info.absolutePath()).filePath(matches.first()) : file;
}

// Runs during static initialisation, so every seam reset clears the recorder.
const bool seamResetRegistered = [] {
    RegisterSeamReset([] { helpRecorder() = nullptr; });
    return true;
}();

}  // namespace

void SetHelpRecorder(HelpRecorder recorder)
{
    helpRecorder() = std::move(recorder);
}

QTextBrowser* HelpViewer()
{
    return helpWindow() ? helpWindow()->findChild<QTextBrowser*>() : nullptr;
}

bool WinHelp(const QString& file, int command, int data)
{
    if (helpRecorder()) {
        helpRecorder()(HelpCall{file, command, data});
        return true;
    }
    // HELP_QUIT is handled before any file lookup, so it works without a help file.
    if (command == HELP_QUIT) {
        if (helpWindow())
            helpWindow()->close();
        return true;
    }
    const QString path = findHelpFile(file);
    QFile f(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) {
        Application->MessageBox(QStringLiteral("Cannot find the help file %1.").arg(file),
                                QStringLiteral("Help"), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const QString html = QString::fromUtf8(f.readAll());
    const QFileInfo info(path);

    QTextBrowser* viewer = ensureViewer();
    // Pictures and pages the help file names are looked up beside it.
    viewer->setSearchPaths(QStringList{info.absolutePath()});
    viewer->document()->setBaseUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
    viewer->setHtml(html);
    const QString title = viewer->documentTitle();
    helpWindow()->setWindowTitle(title.isEmpty() ? QStringLiteral("Help") : title);
    viewer->moveCursor(QTextCursor::Start);
    if (command == HELP_CONTEXT)
        viewer->scrollToAnchor(QStringLiteral("context%1").arg(data));
    helpWindow()->show();
    helpWindow()->raise();
    helpWindow()->activateWindow();
    return true;
}

void InstallHelpSystem()
{
    // A program's own OnHelp is left in place.
    if (!Application->OnHelp)
        Application->OnHelp = [](int command, int data) {
            return WinHelp(Application->HelpFile(), command, data);
        };
}
