/*
 * Lets the user pick a folder in a tree that starts with one node per fixed drive. On showing,
 * FillDriveTree adds the drives and, for the current folder's drive, ExpandToPath adds a chain of
 * nodes down to that folder plus its plain subfolders. Afterwards each selection change runs
 * TreeView1Change, which relists the selected node's folders through AddSubfolders and shows its
 * path, built by GetNodePath. TreeReady, SelectionGeneration and LastChangedNode coordinate the
 * handlers, because listing lets messages run and a new selection can arrive mid-listing.
 */
#include "setup/vlgdir.h"

#include "platform/core/filesys.h"
#include "setup/nytdir.h"
#include "setup/setupimages.h"

namespace setup {

TDirbox* Dirbox = nullptr;

QString CurrentDriveRoot;
QString SelectedPath;
bool TreeReady = false;
TTreeNode* LastChangedNode = nullptr;

namespace {

// Counts selection changes, so that a listing that lets messages run notices when the
// user has moved on and its node may be gone.
unsigned SelectionGeneration = 0;

// Folders of the drive listing: a plain folder, which may also be read-only, hidden or
// archive, but not read-only and hidden together.
bool IsListedFolder(int attr)
{
    // The bits are the usual folder (0x10), read-only (0x01), hidden (0x02) and archive (0x20); so
    // 0x31, an archived read-only folder, is listed, while 0x13 and any non-folder are not.
    switch (attr) {
    case 0x10:
    case 0x11:
    case 0x12:
    case 0x30:
    case 0x31:
    case 0x32:
        return true;
    default:
        return false;
    }
}

bool IsDotName(const QString& name)
{
    return name == QLatin1String(".") || name == QLatin1String("..");
}

// The folder below root, as path components.
QStringList ComponentsBelow(const QString& root, const QString& path)
{
    // With root "/home" and path "/home/ann/x", mid gives "/ann/x" and the parts are "ann" and
    // "x"; a root of "/" gives "home", "ann", "x".
    return path.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

bool LiesBelow(const QString& root, const QString& path)
{
    // The trailing delimiter keeps "/homework" from counting as below "/home".
    if (root == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == root || path.startsWith(IncludeTrailingPathDelimiter(root));
}

}  // namespace

QString GetCurrentDrivePath()
{
    const QString path = GetCurrentDir();
    // The drive of a folder is the fixed drive with the longest root it lies below.
    QString root = QStringLiteral("/");
    // With drives "/" and "/home" and current folder "/home/ann", both contain it and "/home" wins
    // as the longer; "/" stays when no fixed drive contains the folder.
    for (const QString& drive : FixedDrives())
        if (LiesBelow(drive, path) && drive.size() > root.size())
            root = drive;
    CurrentDriveRoot = root;
    return path;
}

TDirbox::TDirbox(TComponent* Owner) : TForm(Owner)
{
    SetName("Dirbox");
    SetCaption("Dirbox");
    SetBorderStyle(bsSizeable);
    SetBounds(200, 108, 291, 329);
    Font().SetName("MS Sans Serif");
    Font().SetHeight(-11);

    ImageList1 = new TImageList(this);
    ImageList1->SetName("ImageList1");
    const QPixmap folder = FolderPicture();
    // The insertion order fixes the indices that DriveImage, FolderImage and SelectedFolderImage
    // name; the other slots only hold places.
    ImageList1->Add(folder);               // 0
    ImageList1->Add(folder);               // 1
    ImageList1->Add(folder);               // 2
    ImageList1->Add(DrivePicture());       // 3 drive
    ImageList1->Add(folder);               // 4
    ImageList1->Add(folder);               // 5 folder
    ImageList1->Add(OpenFolderPicture());  // 6 selected folder

    TreeView1 = new TTreeView(this);
    TreeView1->SetName("TreeView1");
    TreeView1->SetParent(this);
    TreeView1->SetAlign(alClient);
    TreeView1->SetShowButtons(false);
    TreeView1->SetShowLines(false);
    TreeView1->SetShowRoot(false);
    TreeView1->SetReadOnly(true);
    TreeView1->SetIndent(15);
    TreeView1->OnChange = [this](TObject* Sender, TTreeNode* Node) { TreeView1Change(Sender, Node); };
    TreeView1->OnClick = [this](TObject* Sender) { TreeView1Click(Sender); };

    StatusBar1 = new TStatusBar(this);
    StatusBar1->SetName("StatusBar1");
    StatusBar1->SetParent(this);
    StatusBar1->SetSimplePanel(true);

    Panel1 = new TPanel(this);
    Panel1->SetName("Panel1");
    Panel1->SetParent(this);
    Panel1->SetAlign(alBottom);
    Panel1->SetHeight(41);
    Panel1->SetBevelOuter(bvNone);
    Panel1->SetCaption("");

    Button1 = new TButton(this);
    Button1->SetName("Button1");
    Button1->SetParent(Panel1);
    Button1->SetBounds(16, 8, 75, 25);
    Button1->SetCaption("OK");
    Button1->SetModalResult(mrOk);

    BitBtn1 = new TBitBtn(this);
    BitBtn1->SetName("BitBtn1");
    BitBtn1->SetParent(Panel1);
    BitBtn1->SetBounds(128, 8, 33, 25);
    BitBtn1->SetCaption("");
    BitBtn1->SetGlyph(QIcon(NewFolderPicture()));
    BitBtn1->SetHint("Create new folder");
    BitBtn1->SetShowHint(true);
    BitBtn1->OnClick = [this](TObject* Sender) { BitBtn1Click(Sender); };

    Button2 = new TButton(this);
    Button2->SetName("Button2");
    Button2->SetParent(Panel1);
    Button2->SetBounds(192, 8, 75, 25);
    Button2->SetCaption("Cancel");
    Button2->SetModalResult(mrCancel);

    OnShow = [this](TObject* Sender) { FormShow(Sender); };
}

void TDirbox::FormShow(TObject*)
{
    // Cleared first so the selections made while the tree is built only record paths and list no
    // folders.
    TreeReady = false;
    FillDriveTree();
}

void TDirbox::TreeView1Click(TObject*)
{
    TreeReady = true;
}

QString TDirbox::GetNodePath(TTreeNode* Node)
{
    if (!Node)
        return QString();
    // Recurses up to the drive node, whose text is the drive root, joining each level's text; a
    // top-level node's path is its text alone.
    const QString parent = GetNodePath(Node->Parent());
    if (parent.isEmpty())
        return Node->Text();
    return PathJoin(parent, Node->Text());
}

void TDirbox::FillDriveTree()
{
    const QString P = GetCurrentDrivePath();
    TreeView1->Items().Clear();
    LastChangedNode = nullptr;
    TreeView1->SetImages(ImageList1);
    TTreeNode* lastDrive = nullptr;
    for (const QString& drive : FixedDrives()) {
        if (GetDriveType(drive) != DRIVE_FIXED)
            continue;
        TTreeNode* node = TreeView1->Items().AddChild(nullptr, drive);
        node->SetImageIndex(DriveImage);
        node->SetSelectedIndex(DriveImage);
        lastDrive = node;
        if (drive != CurrentDriveRoot)
            continue;
        TreeView1->SetSelected(node);
        // The drive node is selected first because ExpandToPath hangs its chain of folder nodes
        // under whatever is selected.
        ExpandToPath(P);
        // With TreeReady now true, selecting the current folder's parent lists that parent's
        // folders anew and expands it; with no parent the selection is cleared.
        TreeReady = true;
        TTreeNode* selected = TreeView1->Selected();
        if (selected && selected->Parent())
            TreeView1->SetSelected(selected->Parent());
        else
            TreeView1->SetSelected(nullptr);
    }
    // The selection ends on the last fixed drive added, whose folders the change handler then
    // lists, since TreeReady is already true.
    if (lastDrive)
        TreeView1->SetSelected(lastDrive);
    TreeReady = true;
}

void TDirbox::ExpandToPath(const QString& Path)
{
    Screen->SetCursor(crHourGlass);
    // Each part becomes a child of the node added before it and is selected in turn, so the chain
    // ends selected at the folder itself.
    for (const QString& part : ComponentsBelow(CurrentDriveRoot, Path)) {
        TTreeNode* node = TreeView1->Items().AddChild(TreeView1->Selected(), part);
        node->SetImageIndex(FolderImage);
        node->SetSelectedIndex(SelectedFolderImage);
        TreeView1->SetSelected(node);
    }
    if (TTreeNode* parent = TreeView1->Selected()) {
        for (const TSearchRec& entry : FindFiles(PathJoin(Path, "*.*"), faDirectory)) {
            // Only entries whose attribute is exactly the folder bit are added here; hidden or
            // read-only folders appear once AddSubfolders lists the node.
            if (entry.Attr != faDirectory || IsDotName(entry.Name))
                continue;
            TTreeNode* node = TreeView1->Items().AddChild(parent, entry.Name);
            node->SetImageIndex(FolderImage);
            node->SetSelectedIndex(SelectedFolderImage);
        }
    }
    TreeView1->SetSortType(stText);
    Screen->SetCursor(crDefault);
    Application->ProcessMessages();
}

void TDirbox::TreeView1Change(TObject*, TTreeNode* Node)
{
    // Captured at entry; AddSubfolders runs messages, and a nested change raised then bumps the
    // counter past this value.
    const unsigned generation = ++SelectionGeneration;
    if (!Node) {
        LastChangedNode = nullptr;
        return;
    }
    SelectedPath = GetNodePath(TreeView1->Selected());
    if (TreeReady) {
        // Sorting is off while children are appended; AddSubfolders turns it back on when it added
        // more than one.
        TreeView1->SetSortType(stNone);
        AddSubfolders(SelectedPath);
        // A later selection made while the folder was listed has done the rest.
        if (generation != SelectionGeneration)
            return;
        if (TTreeNode* selected = TreeView1->Selected())
            selected->Expand(true);
    }
    StatusBar1->SetSimpleText(SelectedPath);
    LastChangedNode = Node;
}

void TDirbox::AddSubfolders(const QString& Path)
{
    Screen->SetCursor(crHourGlass);
    TTreeNode* parent = TreeView1->Selected();
    const unsigned generation = SelectionGeneration;
    int added = 0;
    if (parent) {
        // Old children go first, so a repeated listing, such as after a new folder is made, holds
        // each folder once.
        parent->DeleteChildren();
        // Hidden folders are listed here (the path to the desktop's menus is one).
        for (const TSearchRec& entry : FindFiles(PathJoin(Path, "*.*"), faDirectory | faHidden)) {
            Application->ProcessMessages();
            // The user chose another node meanwhile: that one lists its own folders.
            if (generation != SelectionGeneration)
                break;
            if (!IsListedFolder(entry.Attr) || IsDotName(entry.Name))
                continue;
            TTreeNode* node = TreeView1->Items().AddChild(parent, entry.Name);
            node->SetImageIndex(FolderImage);
            node->SetSelectedIndex(SelectedFolderImage);
            ++added;
        }
    }
    if (added > 1) {
        TreeView1->SetSortType(stText);
        Application->ProcessMessages();
    }
    Screen->SetCursor(crDefault);
    Application->ProcessMessages();
}

void TDirbox::BitBtn1Click(TObject*)
{
    const QString T = StatusBar1->SimpleText();
    nytdirform->Label1->SetCaption(T);
    const int half = Screen->Width() / 2;
    // With a screen 1280 wide, half is 640: a chooser at left 200 puts the new-folder form at 790,
    // one at 640 or more puts it at 20.
    nytdirform->SetLeft(half > Left() ? half + 150 : 20);
    if (nytdirform->ShowModal() != mrYes)
        return;
    // The typed name makes one folder inside T and nothing else.
    const QString name = nytdirform->Edit1->Text();
    if (!T.isEmpty() && IsNewFolderName(name))
        CreateDir(PathJoin(T, name));
    // Rerunning the change handler relists the selected folder so the new one shows; with no last
    // changed node it only clears LastChangedNode.
    TreeView1Change(TreeView1, LastChangedNode);
}

}  // namespace setup
