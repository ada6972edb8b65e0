/*
 * Tests the folder chooser dialog Dirbox on two folders, A and B, which the fixture makes its
 * fixed drives. Each drive holds a known set of folders, some of them read-only and one hidden.
 * Each test sets a modal handler that runs while ShowModal is open. The handler inspects or clicks
 * the tree and the status bar and returns the dialog's result. The test then checks that result
 * and the folders on disk.
 */
#include "setup_fixture.h"

using namespace setup;

namespace {

// A null node gives an empty list, so a missing child fails a comparison instead of crashing.
QStringList childTexts(TTreeNode* node)
{
    QStringList out;
    for (int i = 0; node && i < node->Count(); ++i)
        out << node->Item(i)->Text();
    return out;
}

// Returns the first child whose text matches exactly, or null when none matches or the node itself
// is null.
TTreeNode* child(TTreeNode* node, const QString& text)
{
    for (int i = 0; node && i < node->Count(); ++i)
        if (node->Item(i)->Text() == text)
            return node->Item(i);
    return nullptr;
}

class ChooserTest : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        A = root.filePath("A");
        B = root.filePath("B");
        for (const char* d : {"Windows/Temp/t1", "Windows/System", "Windows/ro", "plain", "ro"})
            QDir().mkpath(A + "/" + d);
        WriteBytes(A + "/Windows/win.ini", "x");
        for (const char* d : {"beta", "Alpha", "gamma", ".hidden"})
            QDir().mkpath(B + "/" + d);
        WriteBytes(B + "/x.txt", "x");
        // Owner read and execute only, so nothing can be made inside these two folders.
        for (const char* d : {"/Windows/ro", "/ro"})
            QFile::setPermissions(A + d, QFile::ReadOwner | QFile::ExeOwner);
        SetFixedDrivesForTest(QStringList{A, B});
    }
    // Steps i siblings on from the first drive node and gives null once the list runs out, as when
    // a third drive is asked for.
    TTreeNode* topLevel(int i) const
    {
        TTreeNode* n = Dirbox->TreeView1->Items().GetFirstNode();
        while (n && i-- > 0)
            n = n->GetNextSibling();
        return n;
    }

    QString A, B;
};

}  // namespace

TEST_F(ChooserTest, OpeningListsTheFixedDrivesAndSelectsTheHighest)
{
    // "ro" before "System" and "Alpha" before "beta" show that names are sorted without regard to
    // case.
    const struct {
        const char* what;
        QString current;
        QStringList aChildren, windowsChildren, bChildren;
    } cases[] = {
        // The current folder's parent stays listed in full; read-only folders count there.
        // A selected folder lists its hidden folders too.
        {"current folder below a lower drive", A + "/Windows/Temp", {"Windows"}, {"ro", "System", "Temp"}, {".hidden", "Alpha", "beta", "gamma"}},
        // At a drive's root only plain folders are found.
        {"current folder at a lower drive's root", A, {"plain", "Windows"}, {}, {".hidden", "Alpha", "beta", "gamma"}},
        // The current drive is none of them: the highest drive is selected but not listed.
        {"current folder on no fixed drive", root.path(), {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(SetCurrentDir(c.current));
        SetModalHandler([&](TForm* form) {
            EXPECT_EQ(form, Dirbox);
            // Without a second drive the checks below would dereference null, so the handler
            // cancels early.
            if (!topLevel(1)) {
                ADD_FAILURE() << "no second drive";
                return mrCancel;
            }
            EXPECT_EQ(topLevel(0)->Text(), A);
            EXPECT_EQ(topLevel(1)->Text(), B);
            EXPECT_EQ(topLevel(2), nullptr);
            EXPECT_EQ(topLevel(0)->ImageIndex(), DriveImage);
            EXPECT_EQ(childTexts(topLevel(0)), c.aChildren);
            EXPECT_EQ(childTexts(child(topLevel(0), "Windows")), c.windowsChildren);
            EXPECT_EQ(childTexts(topLevel(1)), c.bChildren);
            EXPECT_TRUE(topLevel(1)->Selected());
            EXPECT_EQ(Dirbox->StatusBar1->SimpleText(), B);
            // Alpha is found only where B's folders are listed; in the last case it is absent and
            // the check is skipped.
            if (TTreeNode* alpha = child(topLevel(1), "Alpha")) {
                EXPECT_EQ(alpha->ImageIndex(), FolderImage);
                EXPECT_EQ(alpha->SelectedIndex(), SelectedFolderImage);
            }
            return mrOk;
        });
        EXPECT_EQ(Dirbox->ShowModal(), mrOk);
        EXPECT_EQ(Dirbox->StatusBar1->SimpleText(), B);
    }
}

TEST_F(ChooserTest, SelectingAFolderListsItAndShowsItsPath)
{
    ASSERT_TRUE(SetCurrentDir(root.path()));
    SetModalHandler([&](TForm*) {
        Dirbox->TreeView1->SetSelected(topLevel(0));
        TTreeNode* windows = child(topLevel(0), "Windows");
        EXPECT_EQ(childTexts(topLevel(0)), (QStringList{"plain", "ro", "Windows"}));
        Dirbox->TreeView1->SetSelected(windows);
        EXPECT_EQ(Dirbox->StatusBar1->SimpleText(), A + "/Windows");
        EXPECT_EQ(childTexts(windows), (QStringList{"ro", "System", "Temp"}));
        EXPECT_TRUE(windows->Expanded());
        return mrCancel;
    });
    EXPECT_EQ(Dirbox->ShowModal(), mrCancel);
}

TEST_F(ChooserTest, ANewFolderIsMadeOnlyInsideTheSelectedOne)
{
    SetScreenSizeOverride(std::make_pair(1024, 768));
    ASSERT_TRUE(SetCurrentDir(B));
    const struct {
        const char* name;
        int answer;
        bool made;
    } cases[] = {
        {"New", mrYes, true},
        {"New2", mrCancel, false},
        {"", mrYes, false},
        {"a/b", mrYes, false},
        {"../escape", mrYes, false},
        {"..", mrYes, false},
        {".", mrYes, false},
        {".secret", mrYes, false},
    };
    const QString alphaPath = B + "/Alpha";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Alpha is emptied each round so its listing depends only on the current name.
        QDir(alphaPath).removeRecursively();
        QDir().mkpath(alphaPath);
        int newFolderLeft = -1;
        QString shownParent;
        // The handler serves both modal dialogs: the name dialog that BitBtn1 opens runs inside
        // the chooser's branch and reaches the first branch.
        SetModalHandler([&](TForm* form) -> int {
            if (form == nytdirform) {
                newFolderLeft = nytdirform->Left();
                shownParent = nytdirform->Label1->Caption();
                EXPECT_EQ(nytdirform->Edit1->Text(), "");
                nytdirform->Edit1->SetText(c.name);
                return c.answer;
            }
            TTreeNode* alpha = child(topLevel(1), "Alpha");
            Dirbox->TreeView1->SetSelected(alpha);
            Dirbox->BitBtn1->Click();
            EXPECT_EQ(childTexts(alpha), c.made ? QStringList{c.name} : QStringList());
            EXPECT_EQ(Dirbox->StatusBar1->SimpleText(), alphaPath);
            return mrOk;
        });
        Dirbox->ShowModal();
        EXPECT_EQ(shownParent, alphaPath);
        // On the 1024-wide screen the middle is 512, and a chooser left of it puts the name dialog
        // 150 past that, at 662.
        EXPECT_EQ(newFolderLeft, 512 + 150);
        EXPECT_EQ(QDir(alphaPath).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  c.made ? QStringList{c.name} : QStringList());
        // B keeps exactly its four folders and nothing appears next to the root, so no refused
        // name made a folder anywhere else.
        EXPECT_EQ(QDir(B).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{".hidden", "Alpha", "beta", "gamma"}));
        EXPECT_FALSE(QFileInfo::exists(root.filePath("escape")));
    }

    // Right of the screen's middle the name dialog goes to the left edge.
    Dirbox->SetLeft(600);
    int left = -1;
    SetModalHandler([&](TForm* form) {
        if (form == nytdirform) {
            left = nytdirform->Left();
            return mrCancel;
        }
        Dirbox->BitBtn1->Click();
        return mrOk;
    });
    Dirbox->ShowModal();
    EXPECT_EQ(left, 20);
}
