/*
 * Tests the file-dialog helpers. FilterToNameFilters turns a '|'-separated filter of name and
 * pattern pairs into Qt name filters, and ApplyDefaultExt adds an extension to a chosen path. The
 * TSaveDialog and TOpenDialog Execute path is tested twice: first through a handler seam that
 * records each request and returns the answer, then through a real QFileDialog driven from a
 * zero-delay timer. The handler is reset to null at the end, so later tests reach the real dialog.
 */
#include "platform/widgets/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

namespace {
// Pairs of display name and pattern separated by '|'. The filter index used below counts these
// pairs from 1.
const QString kTimetableFilter = "*.dfd|*.dfd|*.txt|*.txt|*.*|*.*";
}

TEST(FileDialogs, FilterPairsBecomeNameFilters)
{
    // The pattern '*.*' becomes '*' in the name filter, and a ';' between patterns becomes a
    // space.
    EXPECT_EQ(FilterToNameFilters(kTimetableFilter),
              (QStringList{"*.dfd (*.dfd)", "*.txt (*.txt)", "*.* (*)"}));
    EXPECT_EQ(FilterToNameFilters("Word *.doc|*.doc|Pictures|*.bmp;*.png"),
              (QStringList{"Word *.doc (*.doc)", "Pictures (*.bmp *.png)"}));
    EXPECT_TRUE(FilterToNameFilters("").isEmpty());
}

TEST(FileDialogs, DefaultExtensionTable)
{
    struct Case {
        QString path, defaultExt;
        int filterIndex;
        QString expected;
    };
    // With index 2 the second pair's '*.txt' gives the extension, so /p/Team becomes /p/Team.txt.
    // An index past the pairs (9) falls back to the default, whose leading '*.' is optional. A
    // path that already has an extension after its last slash, such as Team.v2, is left as it is.
    const std::vector<Case> cases = {
        {"/p/Team", "*.dfd", 1, "/p/Team.dfd"},
        {"/p/Team", "*.dfd", 2, "/p/Team.txt"},  // the chosen filter's extension wins
        {"/p/Team", "*.dfd", 3, "/p/Team.dfd"},  // "*.*" names none: the default one
        {"/p/Team", "dfd", 9, "/p/Team.dfd"},
        {"/p/Team.v2", "*.dfd", 1, "/p/Team.v2"},
        {"/p.d/Team", "*.dfd", 1, "/p.d/Team.dfd"},  // a dot in the folder is no extension
        {"/p/Team", "", 1, "/p/Team"},               // no default extension: nothing added
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyDefaultExt(c.path, c.defaultExt, kTimetableFilter, c.filterIndex), c.expected)
            << c.path.toStdString() << " " << c.filterIndex;
}

TEST(FileDialogs, SeamReceivesRequestAndAnswers)
{
    QTemporaryDir dir;
    std::vector<FileDialogRequest> requests;
    // A bare name is joined to InitialDir and given the extension by Execute, as checked below. An
    // empty optional is taken as a cancel.
    std::optional<QString> answer = QString("Team");
    SetFileDialogHandler([&](const FileDialogRequest& r) {
        requests.push_back(r);
        return answer;
    });

    TSaveDialog save(nullptr);
    save.Filter = kTimetableFilter;
    save.DefaultExt = "*.dfd";
    save.InitialDir = dir.path();
    save.FileName = "Time-table";
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, dir.path() + "/Team.dfd");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, FileDialogKind::Save);
    EXPECT_EQ(requests[0].filter, kTimetableFilter);
    EXPECT_EQ(requests[0].initialDir, dir.path());
    EXPECT_EQ(requests[0].defaultExt, "*.dfd");
    EXPECT_EQ(requests[0].fileName, "Time-table");

    // A cancel leaves the name as it was.
    answer.reset();
    EXPECT_FALSE(save.Execute());
    EXPECT_EQ(save.FileName, dir.path() + "/Team.dfd");

    TOpenDialog open(nullptr);
    open.Filter = "*.dfd|*.dfd";
    answer = QString("/elsewhere/Blue.dfd");
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(requests.back().kind, FileDialogKind::Open);
    EXPECT_EQ(open.FileName, "/elsewhere/Blue.dfd");
    SetFileDialogHandler(nullptr);
}

// The real dialog: a typed name without extension gets the timetable extension.
TEST(FileDialogs, RealSaveDialogAddsExtension)
{
    QTemporaryDir dir;
    TSaveDialog save(nullptr);
    save.Filter = kTimetableFilter;
    save.DefaultExt = "*.dfd";
    save.InitialDir = dir.path();
    save.Title = "Save timetable";
    QString seenTitle;
    // The timer fires only once Execute is inside the modal dialog's event loop. It then finds the
    // dialog as the active modal widget and types into it.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        seenTitle = dialog->windowTitle();
        // fileNameEdit is the name field of Qt's widget-based file dialog. The assertion fails if
        // a native dialog is used instead.
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        edit->setText("Team");
        QMetaObject::invokeMethod(dialog, "accept");
    });
    ASSERT_TRUE(save.Execute());
    EXPECT_EQ(seenTitle, "Save timetable");
    EXPECT_EQ(QDir::cleanPath(save.FileName), QDir(dir.path()).filePath("Team.dfd"));
    // FilterIndex counts from 1, so the first pair, *.dfd, stays selected and supplies the
    // extension.
    EXPECT_EQ(save.FilterIndex, 1);
}
